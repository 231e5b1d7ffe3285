// The sounds the build synthesises: every clip the game asks for loads from the generated
// folder, has a sensible length, stays below full scale and is not silent; the looping ones
// join end to start without a jump, and the theme changes as it goes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Resources.h"
#include "game/core/PathData.h"

namespace {

constexpr double kFullScale = 32768.0;
constexpr double kPeakCeilingDb = -1.0;

double ToDb(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9) / kFullScale); }

// The samples of a 16-bit clip, one vector per channel.
std::vector<std::vector<double>> Channels(const eng::AudioClip& clip) {
    const std::vector<std::uint8_t>& b = clip.bytes;
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
               static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
    };
    std::vector<std::vector<double>> channels(static_cast<std::size_t>(clip.channels));
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::size_t size = u32(at + 4);
        if (std::equal(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4, "data")) {
            const std::size_t frames = std::min(size, b.size() - at - 8) / (2u * channels.size());
            for (std::size_t f = 0; f < frames; ++f)
                for (std::size_t c = 0; c < channels.size(); ++c) {
                    const std::size_t p = at + 8 + (f * channels.size() + c) * 2;
                    channels[c].push_back(static_cast<std::int16_t>(b[p] | b[p + 1] << 8));
                }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return channels;
}

double Peak(const std::vector<double>& s) {
    double peak = 0.0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

double Rms(const std::vector<double>& s, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += s[i] * s[i];
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(count, 1)));
}

// The largest step from one sample to the next within `span` samples of either end of a loop,
// not counting the step across the seam itself.
double LargestStepNearSeam(const std::vector<double>& s, std::size_t span) {
    double largest = 0.0;
    for (std::size_t i = 1; i < span; ++i) {
        largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
        largest = std::max(largest, std::fabs(s[s.size() - i] - s[s.size() - i - 1]));
    }
    return largest;
}

enum class Kind { Click, Effect, Loop, Ambience, Theme };

struct Expectation {
    const char* name;
    Kind kind;
};

// Every sound name the game plays, with what kind of clip it must be.
const Expectation kSounds[] = {
    {PathData::Sound_BGM, Kind::Theme},          {PathData::Sound_Eat, Kind::Effect},
    {PathData::Sound_Click, Kind::Click},        {PathData::Sound_GunFire, Kind::Effect},
    {PathData::Sound_FireFire, Kind::Loop},      {PathData::Sound_UpLevel, Kind::Effect},
    {PathData::Sound_Warning, Kind::Effect},     {PathData::Sound_OpenDoor, Kind::Effect},
    {PathData::Sound_Atk_fist, Kind::Effect},    {PathData::Sound_Hand, Kind::Effect},
    {PathData::Sound_Win, Kind::Effect},         {PathData::Sound_Fail, Kind::Effect},
    {PathData::Sound_Coin, Kind::Effect},        {PathData::Sound_AddSpeed, Kind::Effect},
    {PathData::Sound_ZEat, Kind::Effect},        {PathData::Sound_TunShi, Kind::Effect},
    {PathData::Sound_EatProp, Kind::Effect},     {PathData::Sound_Light, Kind::Effect},
    {PathData::Sound_LightOver, Kind::Effect},   {PathData::Sound_GetAward, Kind::Effect},
    {"randomSound_1", Kind::Ambience},           {"randomSound_2", Kind::Ambience},
};

struct LengthBounds {
    double low, high;  // seconds
};

LengthBounds BoundsOf(Kind kind) {
    switch (kind) {
        case Kind::Click: return {0.01, 0.2};
        case Kind::Effect: return {0.1, 3.0};
        case Kind::Loop: return {0.5, 5.0};
        case Kind::Ambience: return {2.0, 10.0};
        case Kind::Theme: return {60.0, 180.0};
    }
    return {0.0, 0.0};
}

bool IsLooped(Kind kind) { return kind == Kind::Loop || kind == Kind::Theme; }

class GeneratedSounds : public ::testing::Test {
protected:
    GeneratedSounds() : savedRoots_(eng::Resources::roots()) {
        // Only the build's own output, so nothing committed can stand in for a missing sound.
        eng::Resources::SetRoots({TARSUVO_GENERATED_ASSET_DIR});
    }
    ~GeneratedSounds() override { eng::Resources::SetRoots(savedRoots_); }

    static std::shared_ptr<eng::AudioClip> LoadSound(const std::string& name) {
        return eng::Resources::Load<eng::AudioClip>("Sound/" + name);
    }

private:
    std::vector<std::filesystem::path> savedRoots_;
};

TEST_F(GeneratedSounds, EveryClipLoadsWithItsLengthBelowFullScaleAndAudible) {
    for (const Expectation& sound : kSounds) {
        SCOPED_TRACE(sound.name);
        const auto clip = LoadSound(sound.name);
        ASSERT_NE(clip, nullptr) << "build the generated_assets target first";
        EXPECT_EQ(clip->bitsPerSample, 16);
        EXPECT_TRUE(clip->frequency == 44100 || clip->frequency == 48000) << clip->frequency;
        const LengthBounds bounds = BoundsOf(sound.kind);
        EXPECT_GE(clip->length, bounds.low);
        EXPECT_LE(clip->length, bounds.high);

        const auto channels = Channels(*clip);
        ASSERT_EQ(channels.size(), static_cast<std::size_t>(clip->channels));
        double peak = 0.0, rms = 0.0;
        for (const auto& channel : channels) {
            ASSERT_EQ(channel.size(), clip->samples);
            peak = std::max(peak, Peak(channel));
            rms = std::max(rms, Rms(channel, 0, channel.size()));
        }
        EXPECT_LE(ToDb(peak), kPeakCeilingDb);
        EXPECT_GE(ToDb(peak), -12.0) << "too quiet to be heard over the game";
        EXPECT_GE(ToDb(rms), -40.0) << "next to silent";

        // A one-shot starts and ends near silence, so it never clicks on or off.
        if (!IsLooped(sound.kind)) {
            for (const auto& channel : channels) {
                EXPECT_LE(std::fabs(channel.back()), 0.01 * kFullScale);
                EXPECT_LE(std::fabs(channel.front()), 0.05 * kFullScale);
            }
        }
    }
}

TEST_F(GeneratedSounds, LoopsJoinEndToStartWithoutAJump) {
    for (const Expectation& sound : kSounds) {
        if (!IsLooped(sound.kind)) continue;
        SCOPED_TRACE(sound.name);
        const auto clip = LoadSound(sound.name);
        ASSERT_NE(clip, nullptr);
        for (const auto& channel : Channels(*clip)) {
            // The step across the seam is no bigger than the steps on either side of it (a
            // splice shows as one step far larger than its neighbours)...
            const double seamStep = std::fabs(channel.front() - channel.back());
            EXPECT_LE(seamStep, 1.25 * LargestStepNearSeam(channel, 1000));
            // ...and the level on either side of it matches, within 6 dB.
            const std::size_t window = static_cast<std::size_t>(clip->frequency) / 50;
            const double before = Rms(channel, channel.size() - window, window);
            const double after = Rms(channel, 0, window);
            EXPECT_LE(std::fabs(ToDb(before) - ToDb(after)), 6.0);
        }
    }
}

TEST_F(GeneratedSounds, ThemeChangesFromSectionToSection) {
    const auto clip = LoadSound(PathData::Sound_BGM);
    ASSERT_NE(clip, nullptr);
    const auto channels = Channels(*clip);
    ASSERT_FALSE(channels.empty());
    const std::vector<double>& s = channels.front();
    // A short loop tiled to length would correlate perfectly with itself a quarter later.
    const std::size_t quarter = s.size() / 4;
    auto correlation = [&](std::size_t a, std::size_t b) {
        double ab = 0.0, aa = 0.0, bb = 0.0;
        for (std::size_t i = 0; i < quarter; ++i) {
            ab += s[a + i] * s[b + i];
            aa += s[a + i] * s[a + i];
            bb += s[b + i] * s[b + i];
        }
        return ab / std::sqrt(aa * bb);
    };
    for (std::size_t q = 1; q < 4; ++q) {
        SCOPED_TRACE(q);
        EXPECT_LT(correlation(0, q * quarter), 0.5);
    }
}

TEST_F(GeneratedSounds, EveryNameIsItsOwnSound) {
    std::set<std::vector<std::uint8_t>> seen;
    for (const Expectation& sound : kSounds) {
        const auto clip = LoadSound(sound.name);
        ASSERT_NE(clip, nullptr) << sound.name;
        EXPECT_TRUE(seen.insert(clip->bytes).second) << sound.name << " is a copy of another sound";
    }
}

TEST_F(GeneratedSounds, CreaturesAttackAndDieWithGeneratedSounds) {
    std::ifstream file(std::string(TARSUVO_ASSET_DIR) + "/Data/GameSystemData.json");
    ASSERT_TRUE(file) << "no configuration resource under " << TARSUVO_ASSET_DIR;
    const nlohmann::json data = nlohmann::json::parse(file);
    ASSERT_TRUE(data.contains("MonsterSundry"));
    std::set<std::string> names;
    for (const auto& row : data["MonsterSundry"]) {
        for (const char* key : {"atkSound", "dieSound"}) {
            ASSERT_TRUE(row.contains(key)) << "row " << row.dump() << " has no " << key;
            names.insert(row[key].get<std::string>());
        }
    }
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_NE(LoadSound(name), nullptr) << name;
}

}  // namespace
