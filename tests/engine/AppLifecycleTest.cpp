// The app away and back on a bare world: the time scale held at 0 and brought back, the sounds
// held where they were, away until every reason is over, and the end and low memory.

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/AppLifecycle.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/fixtures/WavFile.h"

namespace {

using eng::AppEvent;
using eng::AppLifecycle;
using eng::AudioSource;
using eng::AudioSystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The rest of the event is zeroed, so a handler that reads another field finds 0 and not leftover
// memory.
SDL_Event AppEventOf(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// SDL reports window changes in two steps: the type says it is a window event, and the byte in
// `window.event` says which one.
SDL_Event WindowEventOf(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    return event;
}

std::shared_ptr<eng::AudioClip> Tone(double seconds) {
    constexpr std::uint32_t kRate = 22050;
    // Adding 0.5 rounds to the nearest sample instead of cutting off. 5.0 s gives 110250 samples.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate + 0.5));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(2000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / kRate));
    }
    std::string error;
    std::shared_ptr<eng::AudioClip> clip = eng::AudioClip::FromWav(tarsuvo_test::MonoWav16(kRate, samples), error);
    // A failed decode marks the test as failed but does not stop it, so the null clip is checked
    // before its path is set.
    EXPECT_TRUE(clip) << error;
    if (clip) clip->path = "Sound/tone";
    return clip;
}

// Sets the time scale from its Update once, as a game's real-time timer ending a pause would.
class ScaleSetter : public eng::Component {
public:
    std::optional<float> scale;
    // The write happens inside a tick, between the clock's own steps, which is harder to hold back
    // than one made between frames.
    void Update() override {
        if (!scale) return;
        eng::World::Current()->clock().SetTimeScale(*scale);
        // Clearing the value makes it a single write, so later ticks do not keep setting the
        // scale.
        scale.reset();
    }
};

class AppLifecycleTest : public ::testing::Test {
protected:
    // Silence is a global switch of the audio system, which is why the destructor turns it off
    // again. The world owns the lifecycle object, and `life` is valid as long as the world is.
    AppLifecycleTest() {
        AudioSystem::SetSilent(true);
        // Ending the run just sets a flag, so a test can see that it was asked for without
        // anything stopping.
        life = world.AddSubsystem<AppLifecycle>(world, [this] { hasEndedRun = true; });
        life->AddListener([this](AppEvent event) { heard.push_back(event); });
    }
    ~AppLifecycleTest() override { AudioSystem::SetSilent(false); }

    // A true result means the lifecycle took the event, so each posted event is also checked for
    // being one it knows.
    void Post(const SDL_Event& event) { EXPECT_TRUE(life->HandleEvent(event)); }
    // SDL announces the move in two events, before and after it. The listeners are expected to
    // hear of it once.
    void GoToBackground() {
        Post(AppEventOf(SDL_APP_WILLENTERBACKGROUND));
        Post(AppEventOf(SDL_APP_DIDENTERBACKGROUND));
    }
    void ComeToForeground() {
        Post(AppEventOf(SDL_APP_WILLENTERFOREGROUND));
        Post(AppEventOf(SDL_APP_DIDENTERFOREGROUND));
    }
    AudioSource* Speaker(const char* name, double seconds) {
        auto* source = eng::GameObject::Create(name)->AddComponent<AudioSource>();
        source->clip = Tone(seconds);
        return source;
    }

    eng::World world;
    AppLifecycle* life = nullptr;
    std::vector<AppEvent> heard;
    bool hasEndedRun = false;
};

// ---------------------------------------------------------------------------------------------
// the time scale

struct ScaleCase {
    const char* name;
    float before;
    // Empty means the game leaves the scale alone while the app is away.
    std::optional<float> setWhileAway;  // by the game, inside a frame
    float afterReturn;
};

// It joins the shared fixture to the parameter interface, so each scale case gets a fresh world
// and lifecycle.
class AppLifecycleScale : public AppLifecycleTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(AppLifecycleScale, GameTimeStandsStillAwayAndTheScaleComesBack) {
    const ScaleCase& c = GetParam();
    auto* setter = eng::GameObject::Create("Setter")->AddComponent<ScaleSetter>();
    world.clock().SetTimeScale(c.before);
    world.Tick(0.1);
    GoToBackground();
    EXPECT_TRUE(life->isAway());
    EXPECT_EQ(world.clock().timeScale(), 0.f);

    const double gameTime = world.clock().time();
    const double realTime = world.clock().unscaledTime();
    // The setter acts in the first of the five ticks. In the last case it asks for scale 1, yet
    // the clock must go on reading 0 and game time must not move.
    setter->scale = c.setWhileAway;
    for (int i = 0; i < 5; ++i) world.Tick(0.1);
    EXPECT_DOUBLE_EQ(world.clock().time(), gameTime) << "game time ran while away";
    EXPECT_NEAR(world.clock().unscaledTime(), realTime + 0.5, 1e-9) << "real time runs on";
    EXPECT_EQ(world.clock().timeScale(), 0.f);

    ComeToForeground();
    EXPECT_FALSE(life->isAway());
    // The value that returns is the last one the game wanted, not simply the one from before. With
    // 0 before and 1 set while away, the result is 1.
    EXPECT_EQ(world.clock().timeScale(), c.afterReturn);
    EXPECT_THAT(heard, ElementsAre(AppEvent::Background, AppEvent::Foreground));
}

// "Stopped" guards against a return that always sets 1, which would end a pause the player had
// made. "Slowed" does the same for values in between.
INSTANTIATE_TEST_SUITE_P(Cases, AppLifecycleScale,
                         ::testing::Values(ScaleCase{"Running", 1.f, std::nullopt, 1.f},
                                           ScaleCase{"Stopped", 0.f, std::nullopt, 0.f},
                                           ScaleCase{"Slowed", 0.5f, std::nullopt, 0.5f},
                                           ScaleCase{"GameResumesWhileAway", 0.f, 1.f, 1.f}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// reasons

TEST_F(AppLifecycleTest, AwayUntilEveryReasonIsOverAndEachWayOnlyOnce) {
    // Three reasons pile up: no focus, minimized, in the background. Each is lifted by its own
    // counterpart, and the app is back when the last one goes.
    Post(WindowEventOf(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(life->isAway());
    Post(WindowEventOf(SDL_WINDOWEVENT_MINIMIZED));
    GoToBackground();
    Post(WindowEventOf(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(life->isAway()) << "still without focus and in the background";
    Post(WindowEventOf(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(life->isAway()) << "still in the background";
    ComeToForeground();
    EXPECT_FALSE(life->isAway());
    // Losing focus has already sent Background, so the later reasons add no second one, and
    // lifting the first two sends nothing.
    EXPECT_THAT(heard, ElementsAre(AppEvent::Background, AppEvent::Foreground));

    // Events that say nothing about being away are refused with false and leave the state as it
    // is.
    EXPECT_FALSE(life->HandleEvent(WindowEventOf(SDL_WINDOWEVENT_MOVED)));
    EXPECT_FALSE(life->HandleEvent(AppEventOf(SDL_KEYDOWN)));
    EXPECT_FALSE(life->isAway());
}

// ---------------------------------------------------------------------------------------------
// sounds

TEST_F(AppLifecycleTest, SoundsHoldWhileAwayAndTheSourcesSeeNoChange) {
    AudioSource* playing = Speaker("Playing", 5.0);
    AudioSource* pausedByGame = Speaker("PausedByGame", 5.0);
    AudioSource* resumedWhileAway = Speaker("ResumedWhileAway", 5.0);
    playing->Play();
    pausedByGame->Play();
    resumedWhileAway->Play();
    // The clips are 5 s long, so none ends during the test. After these two ticks the three sounds
    // stand at 0.2 s. The third tick takes the unpaused one to 0.3 s.
    for (int i = 0; i < 2; ++i) world.Tick(0.1);
    pausedByGame->Pause();
    resumedWhileAway->Pause();
    world.Tick(0.1);

    GoToBackground();
    AudioSource* startedWhileAway = Speaker("StartedWhileAway", 5.0);
    startedWhileAway->Play();
    // The game may start or resume a sound while away. The request is kept, but the sound holds
    // its position until the return.
    resumedWhileAway->UnPause();
    // A full second of ticks, so a sound that was not held would be far outside the tolerance.
    for (int i = 0; i < 10; ++i) world.Tick(0.1);
    EXPECT_NEAR(playing->time(), 0.3f, 1e-4f);
    EXPECT_NEAR(pausedByGame->time(), 0.2f, 1e-4f);
    EXPECT_NEAR(resumedWhileAway->time(), 0.2f, 1e-4f);
    EXPECT_NEAR(startedWhileAway->time(), 0.f, 1e-4f);
    EXPECT_TRUE(playing->isPlaying()) << "a held sound is still playing to its source";
    EXPECT_TRUE(pausedByGame->isPaused());

    ComeToForeground();
    // The two ticks add 0.2 s to the sounds that should run: 0.3 becomes 0.5, 0.2 becomes 0.4 and
    // 0 becomes 0.2.
    for (int i = 0; i < 2; ++i) world.Tick(0.1);
    EXPECT_NEAR(playing->time(), 0.5f, 1e-4f);
    EXPECT_NEAR(pausedByGame->time(), 0.2f, 1e-4f) << "the game's own pause outlasts the return";
    EXPECT_NEAR(resumedWhileAway->time(), 0.4f, 1e-4f);
    EXPECT_NEAR(startedWhileAway->time(), 0.2f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// the end and low memory

TEST_F(AppLifecycleTest, TerminatingTellsTheListenersAndEndsTheRun) {
    Post(AppEventOf(SDL_APP_TERMINATING));
    // Terminate is the sole event heard, with no Background before it, so a listener that saves on
    // leaving must handle it as well.
    EXPECT_THAT(heard, ElementsAre(AppEvent::Terminate));
    EXPECT_TRUE(hasEndedRun);
}

TEST_F(AppLifecycleTest, LowMemoryAsksEveryReliefAndSaysWhatWentInOneLine) {
    int asked = 0;
    life->AddRelief("pooled widgets", [&asked] {
        ++asked;
        return std::size_t{3};
    });
    // A relief that throws counts as 0 and must not stop the others or the report.
    life->AddRelief("broken caches", []() -> std::size_t { throw std::runtime_error("out of luck"); });
    // Taking the index first keeps log lines from before the event out of the count.
    const std::size_t since = eng::Log::NextIndex();
    Post(AppEventOf(SDL_APP_LOWMEMORY));
    EXPECT_EQ(asked, 1);
    std::vector<std::string> lowMemoryLines;
    for (const std::string& line : eng::Log::LinesSince(since)) {
        if (line.find("low memory") != std::string::npos) lowMemoryLines.push_back(line);
    }
    ASSERT_EQ(lowMemoryLines.size(), 1u);
    // The reliefs appear in the order they were added, each with its count and name. The number of
    // unused resources is left open, because this test does not fix it.
    EXPECT_THAT(lowMemoryLines[0], HasSubstr("dropped 3 pooled widgets, 0 broken caches, "));
    EXPECT_THAT(lowMemoryLines[0], HasSubstr(" unused resources"));
    // Low memory is not a reason to be away, and the listeners hear nothing of it.
    EXPECT_FALSE(life->isAway());
    EXPECT_TRUE(heard.empty());
}

}  // namespace
