/*
 * Exercises asset loading end to end: lookup by path, caching, refused paths, WAV and PNG checks,
 * and asynchronous delivery. The loading tests write small files into a temporary asset root, ask
 * Resources for them and compare the returned asset or the captured log lines. The byte builders
 * assemble WAV, PNG and TGA data by hand, so a header can claim something the rest of the file
 * does not hold. Failures are expected as a null result plus a message, not as an exception. The
 * asynchronous tests need a World before LoadAsync, because a request completes only inside a
 * Tick; where a file has to be read first, they call WaitForBackgroundWork before ticking so that
 * the outcome does not depend on thread timing.
 */
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Listener.h"
#include "engine/core/World.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace {

namespace fs = std::filesystem;
using eng::AudioClip;
using eng::Prefab;
using eng::Resources;
using eng::Sprite;
using eng::TextAsset;
using tarsuvo_test::LogCapture;
using tarsuvo_test::TempAssetRoot;

// Length in seconds of the step passed to each World::Tick here, at 60 frames a second.
constexpr double kFrame = 1.0 / 60;

// Low byte first, as RIFF files store numbers: 44100 is 0xAC44 and becomes the bytes 44 AC. Bits
// above the sixteenth are masked off without notice.
std::string U16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// Low half first, so the four bytes come out in little-endian order: 44100 gives 44 AC 00 00.
std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }

// The tests fill this by position, as in {1, 2, 44100, 16, 22050} for format, channels, rate, bits
// and frames. Reordering the fields would still compile but change what those cases mean. The
// defaults describe a valid mono file, so MakeWav({}) yields a good one.
struct WavSpec {
    unsigned format = 1;
    unsigned channels = 1;
    std::uint32_t rate = 22050;
    unsigned bits = 16;
    std::uint32_t frames = 100;
};

// A WAV file with an odd-sized chunk before the samples, as tools often write.
std::string MakeWav(const WavSpec& s) {
    // Bytes in one frame, that is one sample for every channel: 16-bit stereo gives 2 * (16 / 8) =
    // 4.
    const unsigned block = s.channels * (s.bits / 8);
    // One frame holds a sample for each channel, so 22050 frames of 4 bytes make 88200 bytes. The
    // cast widens the product before it is taken. The fill value does not matter to the tests,
    // which compare sizes and header fields.
    const std::string data(static_cast<std::size_t>(s.frames) * block, '\x20');
    // These six fields add up to 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, which is the size written in
    // front of them in the body.
    const std::string fmt = U16(s.format) + U16(s.channels) + U32(s.rate) + U32(s.rate * block) + U16(block) + U16(s.bits);
    // The size field says 3 but four bytes follow, because RIFF pads odd chunks to an even offset
    // without counting the pad. A reader that skips exactly 3 bytes would look for the next chunk
    // one byte too early and miss "data".
    const std::string list = "LIST" + U32(3) + "abc" + std::string(1, '\0');
    const std::string body = "WAVE" + ("fmt " + U32(16) + fmt) + list + ("data" + U32(static_cast<std::uint32_t>(data.size())) + data);
    // The RIFF size counts everything after itself, including "WAVE", but not the first 8 bytes of
    // the file.
    return "RIFF" + U32(static_cast<std::uint32_t>(body.size())) + body;
}

void WritePng(const fs::path& file, int w, int h, const std::vector<std::uint8_t>& rgba) {
    fs::create_directories(file.parent_path());
    // The last argument is the row stride in bytes, 4 per RGBA pixel. ASSERT_NE returns from this
    // helper only, so after a failed write the calling test goes on with its failure already
    // recorded.
    ASSERT_NE(stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4), 0);
}

// ---------------------------------------------------------------------------------------------
// loading by path

TEST(Resources, LoadsEachTypeByItsPathWithoutExtension) {
    TempAssetRoot assets;
    assets.Write("Data/GameSystemData.json", R"({"MonsterData":[]})");
    assets.Write("Data/Notes.txt", "plain words");
    assets.Write("Prefabs/Monster/Fuzhu.prefab.json", R"({"name":"Fuzhu","tag":"Enemy"})");
    // Two pixels, opaque red and half-transparent blue. The second shows that alpha survives and
    // that colour is not multiplied by it, since blue must come back as 255 beside an alpha of
    // 128.
    WritePng(assets.root() / "Icon/gene.png", 2, 1, {255, 0, 0, 255, 0, 0, 255, 128});
    assets.Write("Sound/bgm.wav", MakeWav({1, 2, 44100, 16, 22050}));

    auto data = Resources::Load<TextAsset>("Data/GameSystemData");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text, R"({"MonsterData":[]})");
    // The name is the last part of the path, while the path field keeps the whole string that was
    // asked for, without the extension.
    EXPECT_EQ(data->name, "GameSystemData");
    EXPECT_EQ(data->path, "Data/GameSystemData");
    auto notes = Resources::Load<TextAsset>("Data/Notes");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->text, "plain words");

    auto prefab = Resources::Load<Prefab>("Prefabs/Monster/Fuzhu");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->root["tag"], "Enemy");
    EXPECT_EQ(prefab->name, "Fuzhu");

    auto icon = Resources::Load<Sprite>("Icon/gene");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 2);
    EXPECT_EQ(icon->height, 1);
    EXPECT_EQ(icon->pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
    // Loading only decodes pixels into memory; no GPU texture exists at this point.
    EXPECT_FALSE(icon->gpuTexture);

    auto bgm = Resources::Load<AudioClip>("Sound/bgm");
    ASSERT_TRUE(bgm);
    EXPECT_EQ(bgm->channels, 2);
    EXPECT_EQ(bgm->frequency, 44100);
    EXPECT_EQ(bgm->bitsPerSample, 16);
    // 22050 frames at 44100 a second are half a second. The channel count must not enter into it.
    EXPECT_FLOAT_EQ(bgm->length, 0.5f);
    // The clip keeps the whole file, header chunks included, not just the samples: 56 bytes ahead
    // of the data plus 88200 bytes of samples, 88256 in all.
    EXPECT_EQ(bgm->bytes.size(), fs::file_size(assets.root() / "Sound/bgm.wav"));
}

TEST(Resources, CachesPerTypeAndPath) {
    TempAssetRoot assets;
    assets.Write("Data/A.json", "1");
    assets.Write("Data/A.prefab.json", R"({"name":"A"})");
    auto first = Resources::Load<TextAsset>("Data/A");
    auto again = Resources::Load<TextAsset>("Data/A");
    // Compares the pointers, not the contents: both loads must return the very same object.
    EXPECT_EQ(first, again);
    // Same path, other type: another file and another entry.
    auto prefab = Resources::Load<Prefab>("Data/A");
    ASSERT_TRUE(prefab);
    // One entry for the text and one for the prefab; the repeated text load added none. The exact
    // count also requires that no entries from an earlier test are left.
    EXPECT_EQ(Resources::cachedCount(), 2u);

    // A cached asset is handed out even after its file changed, until the cache lets go of it.
    assets.Write("Data/A.json", "2");
    EXPECT_EQ(Resources::Load<TextAsset>("Data/A")->text, "1");
    // Both handles point to the same asset, so both must go before UnloadUnused can treat it as
    // unused. Keeping either one would leave the old text "1" in the cache.
    first.reset();
    again.reset();
    Resources::UnloadUnused();
    EXPECT_EQ(Resources::Load<TextAsset>("Data/A")->text, "2");
}

TEST(Resources, SearchesTheRootsInOrder) {
    TempAssetRoot committed;
    TempAssetRoot generated;
    committed.Write("Data/Both.json", "committed");
    generated.Write("Data/Both.json", "generated");
    generated.Write("Sound/Only.json", "generated only");
    // The middle root does not exist on disk, so the search has to pass over it and still reach
    // the third. "Data/Both" is present in two roots and must come from the earlier one.
    Resources::SetRoots({committed.root(), generated.root() / "missing-folder", generated.root()});
    EXPECT_EQ(Resources::Load<TextAsset>("Data/Both")->text, "committed");
    EXPECT_EQ(Resources::Load<TextAsset>("Sound/Only")->text, "generated only");
}

TEST(Resources, MissingPathGivesNullAndOneLogLine) {
    TempAssetRoot assets;
    assets.Write("Icon/gene.json", "not an image");
    struct Case {
        std::string path;
        std::string line;
        // A plain function pointer, so loads of different asset types fit in one table. The
        // lambdas capture nothing, which is what lets them convert to it, and each reduces its
        // result to whether an asset came back.
        bool (*load)(const std::string&);
    };
    const std::vector<Case> cases = {
        {"Data/Nothing", "Resources: error: no TextAsset at 'Data/Nothing'",
         [](const std::string& p) { return Resources::Load<TextAsset>(p) != nullptr; }},
        {"Prefabs/Nothing", "Resources: error: no Prefab at 'Prefabs/Nothing'",
         [](const std::string& p) { return Resources::Load<Prefab>(p) != nullptr; }},
        // A file of another type at the same path does not count.
        {"Icon/gene", "Resources: error: no Sprite at 'Icon/gene'",
         [](const std::string& p) { return Resources::Load<Sprite>(p) != nullptr; }},
        {"Sound/Nothing", "Resources: error: no AudioClip at 'Sound/Nothing'",
         [](const std::string& p) { return Resources::Load<AudioClip>(p) != nullptr; }},
        {"", "Resources: error: no TextAsset at ''",
         [](const std::string& p) { return Resources::Load<TextAsset>(p) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Created anew for each case, so the count below covers that one load only.
        LogCapture log;
        EXPECT_FALSE(c.load(c.path));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.Lines()[0], c.line);
    }
}

TEST(Resources, RefusesPathsSpelledToLeaveTheRoot) {
    TempAssetRoot assets;
    assets.Write("Data/Inside.json", "inside");
    TempAssetRoot::WriteAt(assets.base() / "Secret.json", "secret");
    TempAssetRoot::WriteAt(assets.outside() / "Secret.json", "secret");
    const std::string absolute = (assets.outside() / "Secret").string();
    // Covers an absolute path, climbing out directly or by way of a real folder, paths ending in
    // "..", a backslash, and an embedded NUL. The last string needs its explicit length of 13,
    // since a plain literal would stop at the NUL and become "Data/Inside", which exists. The
    // files behind these spellings are real, so a refusal cannot be mistaken for a missing file.
    const std::vector<std::string> paths = {
        absolute,
        "../Secret",
        "Data/../../Secret",
        "Data/..",
        "..",
        "Data\\Inside",
        std::string("Data/Inside\0x", 13),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_FALSE(Resources::Load<TextAsset>(path));
        ASSERT_EQ(log.size(), 1u);
        // Only the text around the path is compared, so the test does not fix how a path with a
        // NUL or backslash is printed.
        EXPECT_NE(log.Lines()[0].find("Resources: error: refused path '"), std::string::npos);
        EXPECT_NE(log.Lines()[0].find("' (outside the asset folder)"), std::string::npos);
    }
    // ".." inside a name is only a name.
    assets.Write("Data/a..b.json", "dots");
    EXPECT_EQ(Resources::Load<TextAsset>("Data/a..b")->text, "dots");
}

TEST(Resources, RefusesSymbolicLinksThatResolveOutsideTheRoot) {
    TempAssetRoot assets;
    TempAssetRoot::WriteAt(assets.outside() / "Secret.json", "secret");
    TempAssetRoot::WriteAt(assets.outside() / "Folder/Deep.json", "deep secret");
    assets.Write("Data/Real.json", "real");
    fs::create_directories(assets.root() / "Data");
    fs::create_symlink(assets.outside() / "Secret.json", assets.root() / "Data/Link.json");
    // Here the folder is the link and Deep.json itself is an ordinary file. Looking only at the
    // last part of the path would not notice that it lies outside the root; the whole path has to
    // be resolved.
    fs::create_directory_symlink(assets.outside() / "Folder", assets.root() / "Linked");
    fs::create_symlink(assets.root() / "Data/Real.json", assets.root() / "Data/Alias.json");

    for (const char* path : {"Data/Link", "Linked/Deep"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_FALSE(Resources::Load<TextAsset>(path));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.Lines()[0], std::string("Resources: error: refused path '") + path + "' (outside the asset folder)");
    }
    // A link that stays inside the root is fine.
    auto alias = Resources::Load<TextAsset>("Data/Alias");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->text, "real");
}

TEST(Resources, UnreadableFilesGiveNullAndOneLogLine) {
    TempAssetRoot assets;
    assets.Write("Icon/Broken.png", "not a png at all");
    assets.Write("Prefabs/Broken.prefab.json", "{\"name\": ");
    // This is valid JSON but an array, so it passes the parser and must be turned down by a
    // separate check with its own message.
    assets.Write("Prefabs/List.prefab.json", "[1, 2]");
    assets.Write("Sound/Broken.wav", "RIFF....WAVEjunk");
    // One capture spans all four loads. Four lines in total, with each expected text counted once,
    // means one line per failure.
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Sprite>("Icon/Broken"));
    EXPECT_FALSE(Resources::Load<Prefab>("Prefabs/Broken"));
    EXPECT_FALSE(Resources::Load<Prefab>("Prefabs/List"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Sound/Broken"));
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(log.Count("cannot read Sprite at 'Icon/Broken'"), 1);
    EXPECT_EQ(log.Count("cannot read Prefab at 'Prefabs/Broken': not valid JSON"), 1);
    EXPECT_EQ(log.Count("cannot read Prefab at 'Prefabs/List': the root of a prefab must be a JSON object"), 1);
    EXPECT_EQ(log.Count("cannot read AudioClip at 'Sound/Broken'"), 1);
}

// ---------------------------------------------------------------------------------------------
// WAV files

TEST(AudioClip, ReadsPcmOfEitherDepthAndChannelCountAtTheUsualRates) {
    struct Case {
        WavSpec spec;
        float seconds;
    };
    // Lengths are frames divided by rate: 2205 / 22050 = 0.1 and 33075 / 11025 = 3. The first case
    // also has 2205 bytes of samples, an odd number, and MakeWav adds no pad after the data chunk,
    // so a missing pad at the end of the file must be accepted.
    const std::vector<Case> cases = {
        {{1, 1, 22050, 8, 2205}, 0.1f},
        {{1, 2, 44100, 16, 44100}, 1.f},
        {{1, 1, 8000, 16, 4000}, 0.5f},
        {{1, 2, 11025, 8, 11025 * 3}, 3.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spec.channels << " ch, " << c.spec.bits << " bit, " << c.spec.rate);
        std::string error;
        auto clip = AudioClip::FromWav(MakeWav(c.spec), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels, static_cast<int>(c.spec.channels));
        EXPECT_EQ(clip->bitsPerSample, static_cast<int>(c.spec.bits));
        EXPECT_EQ(clip->frequency, static_cast<int>(c.spec.rate));
        // Samples are counted per channel: the 44100-frame stereo clip reports 44100, not 88200.
        EXPECT_EQ(clip->samples, c.spec.frames);
        EXPECT_FLOAT_EQ(clip->length, c.seconds);
    }
}

TEST(AudioClip, RejectsWhatTheMixerCannotPlay) {
    const std::string good = MakeWav({});
    std::string dataFirst = good;
    // The default file holds 100 frames of 2 bytes. Cutting 10 bytes leaves 190 while the data
    // chunk still claims 200.
    std::string truncated = good.substr(0, good.size() - 10);
    struct Case {
        std::string name;
        std::string bytes;
        std::string error;
    };
    // Each case is meant to fail for the one reason its message names. In "no data" the RIFF size
    // is 28: 4 for "WAVE", 8 for the chunk header and 16 for the format fields. The eleven-minute
    // clip is 4000 * 660 = 2640000 bytes at one byte a frame, so it is turned down for its 660
    // seconds although the file is small.
    const std::vector<Case> cases = {
        {"empty", "", "not a WAV file"},
        {"other RIFF", "RIFF" + U32(4) + "AVI ", "not a WAV file"},
        {"24-bit", MakeWav({1, 1, 22050, 24, 10}), "24-bit samples"},
        {"float", MakeWav({3, 1, 22050, 16, 10}), "format 3 is not plain PCM"},
        {"three channels", MakeWav({1, 3, 22050, 16, 10}), "3 channels"},
        {"zero rate", MakeWav({1, 1, 0, 16, 10}), "inconsistent"},
        {"rate beyond int", MakeWav({1, 1, 0xFFFFFFFFu, 16, 10}), "inconsistent"},
        {"cut short", truncated, "the data chunk claims"},
        {"no data", "RIFF" + U32(28) + "WAVE" + "fmt " + U32(16) + U16(1) + U16(1) + U32(8000) + U32(16000) + U16(2) + U16(16),
         "no data chunk"},
        {"data first", "RIFF" + U32(16) + "WAVE" + "data" + U32(0), "before the format chunk"},
        // The mixer converts to its own rate on first play: these would cost far more than the file.
        {"one sample a second", MakeWav({1, 1, 1, 16, 10}), "1 samples a second"},
        {"a rate past any device", MakeWav({1, 1, 4000000, 8, 10}), "4000000 samples a second"},
        {"eleven minutes", MakeWav({1, 1, 4000, 8, 4000 * 660}), "longer than 600 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(c.bytes, error));
        // Matches a part of the message, so wording around it may change; the full text is printed
        // when the match fails.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// ---------------------------------------------------------------------------------------------
// images

std::string BigEndian32(std::uint32_t v) {
    // High byte first, the order PNG uses and the reverse of U32 above: 8193 becomes 00 00 20 01.
    return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>(v & 0xFF)};
}

// The start of a PNG file: its signature and a header chunk claiming w x h RGBA pixels.
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
    // Width, height and five more bytes make the 13 that the chunk length announces. The explicit
    // 5 is needed because the literal contains zero bytes and would otherwise end after the second
    // one.
    const std::string ihdr = BigEndian32(w) + BigEndian32(h) + std::string("\x08\x06\x00\x00\x00", 5);
    // The result is 33 bytes: 8 of signature, 4 of length, 4 of chunk name, 13 of header and 4 of
    // checksum. The checksum is simply zero, not computed, so the size cases depend on the
    // dimensions being judged without it.
    return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian32(13) + "IHDR" + ihdr + BigEndian32(0);
}

// An uncompressed 32-bit TGA header claiming w x h pixels, and a few bytes of them.
std::string TgaHeader(unsigned w, unsigned h) {
    // Bytes left at zero keep their TGA default meaning. Width and height are stored low byte
    // first in 16 bits, so 20000, or 0x4E20, is written as 20 4E.
    std::string header(18, '\0');
    header[2] = 2;  // true colour
    header[12] = static_cast<char>(w & 0xFF);
    header[13] = static_cast<char>(w >> 8);
    header[14] = static_cast<char>(h & 0xFF);
    header[15] = static_cast<char>(h >> 8);
    header[16] = 32;
    return header + std::string(7, '\x7f');
}

TEST(Sprite, DecodesOnlyAPngOfABoundedSize) {
    TempAssetRoot assets;
    WritePng(assets.root() / "Icon/good.png", 2, 1, {255, 0, 0, 255, 0, 0, 255, 128});
    struct Case {
        const char* path;
        std::string bytes;
        const char* error;
    };
    // Both TGA files are saved with a .png extension and differ only in size, yet expect the same
    // message: the content decides, and before the dimensions do. "Map/wide" and "Map/tall" have
    // one long side but few pixels, while "Map/square" has shorter sides and 25,000,000 pixels. In
    // "Map/lyingChunk" the second chunk starts right after the 33 header bytes, and 4 + 4 + 8 more
    // bytes give the 49 in the message.
    const std::vector<Case> cases = {
        {"Map/smallTga", TgaHeader(64, 64), "not a PNG file"},
        {"Map/hugeTga", TgaHeader(20000, 20000), "not a PNG file"},
        {"Map/wide", PngHeader(8193, 16), "the image claims 8193x16 pixels"},
        {"Map/tall", PngHeader(16, 100000), "the image claims 16x100000 pixels"},
        {"Map/square", PngHeader(5000, 5000), "the image claims 5000x5000 pixels"},
        {"Map/cut", PngHeader(4, 4), "not a readable image"},
        // A few bytes whose data chunk claims a gigabyte: refused before the decoder reserves it.
        {"Map/lyingChunk", PngHeader(4, 4) + BigEndian32(0x44AE4217) + "IDAT" + std::string(8, 'x'),
         "the file is cut short (chunk 'IDAT' at byte 33 claims 1152270871 bytes; the file has 49)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        assets.Write(std::string(c.path) + ".png", c.bytes);
        LogCapture log;
        EXPECT_FALSE(Resources::Load<Sprite>(c.path));
        EXPECT_EQ(log.size(), 1u);
        EXPECT_EQ(log.Count(eng::Str("cannot read Sprite at '", c.path, "': ", c.error)), 1);
    }
    auto good = Resources::Load<Sprite>("Icon/good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->width, 2);
    EXPECT_EQ(good->pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
}

TEST(Resources, AFileLargerThanAnyAssetIsRefusedUnread) {
    TempAssetRoot assets;
    // Sparse: it takes no room on the disk, but reading it would take 256 MB and a byte.
    const fs::path file = assets.Write("Data/Huge.json", "{}");
    // 256 << 20 is 268435456, so this is one byte past 256 MB.
    fs::resize_file(file, (256u << 20) + 1);
    LogCapture log;
    EXPECT_FALSE(Resources::Load<TextAsset>("Data/Huge"));
    EXPECT_EQ(log.Count("cannot read TextAsset at 'Data/Huge': the file is too large"), 1);

    // Cutting back to 2 bytes leaves the "{}" written at the start. The load then succeeds, which
    // also shows that the earlier failure was not remembered for this path.
    fs::resize_file(file, 2);
    EXPECT_TRUE(Resources::Load<TextAsset>("Data/Huge")) << "a file of the usual size still reads";
}

// ---------------------------------------------------------------------------------------------
// asynchronous loads

class RsReceiver : public eng::Component {
public:
    void OnLoaded(std::shared_ptr<TextAsset> asset) {
        ++calls;
        // A marker instead of an empty string, so that a delivered null differs from a callback
        // that never ran.
        text = asset ? asset->text : "<null>";
    }
    // The request is taken by value so that the suspended routine holds its own share of it. A
    // reference could outlive the caller's variable while the routine waits.
    eng::Routine WaitFor(std::shared_ptr<eng::ResourceRequest<TextAsset>> request) {
        co_await eng::Until(request);
        resumedWith = request->asset() ? request->asset()->text : "<null>";
        resumedInFrame = eng::Time::frameCount();
    }
    int calls = 0;
    std::string text;
    std::string resumedWith;
    long resumedInFrame = 0;
};

// Ties the callback to the receiver object rather than to a bare lambda, which is what allows
// delivery to be skipped once that receiver has been destroyed.
eng::Listener<std::shared_ptr<TextAsset>> OnLoadedOf(RsReceiver* receiver) {
    return eng::Listener<std::shared_ptr<TextAsset>>::Of(receiver, &RsReceiver::OnLoaded);
}

TEST(ResourcesAsync, CompletesOnTheMainThreadInALaterFrame) {
    TempAssetRoot assets;
    assets.Write("Data/Config.json", "config");
    eng::World world;
    int calls = 0;
    std::thread::id callbackThread;
    std::shared_ptr<TextAsset> delivered;
    // The lambda writes to locals by reference, so they have to stay alive until the Tick that
    // delivers the asset.
    auto request = Resources::LoadAsync<TextAsset>("Data/Config", [&](std::shared_ptr<TextAsset> a) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        delivered = a;
    });
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->progress(), 0.f);
    // After this the file has been read, so the checks that follow show that completion is held
    // back for a frame and not merely that the read was slow.
    Resources::WaitForBackgroundWork();
    EXPECT_FALSE(request->isDone()) << "completion waits for a frame even when the file is read";
    EXPECT_EQ(calls, 0);
    world.Tick(kFrame);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->progress(), 1.f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->text, "config");
    EXPECT_EQ(request->asset(), delivered);
    // It went into the cache like a synchronous load.
    EXPECT_EQ(Resources::Load<TextAsset>("Data/Config"), delivered);
    // A further frame must not deliver the same request again.
    world.Tick(kFrame);
    EXPECT_EQ(calls, 1);
}

TEST(ResourcesAsync, CachedAssetStillCompletesInALaterFrame) {
    TempAssetRoot assets;
    assets.Write("Data/Config.json", "config");
    eng::World world;
    auto cached = Resources::Load<TextAsset>("Data/Config");
    // Started inside a frame (as game code does): done only in the next one.
    auto* host = eng::GameObject::Create("Host")->AddComponent<RsReceiver>();
    std::shared_ptr<eng::ResourceRequest<TextAsset>> request;
    // The lambda runs during the first Tick, so the request is born inside that frame. Even with
    // the asset already cached, the callback must wait for the second Tick instead of running
    // within LoadAsync.
    world.RunAfterFrame([&] { request = Resources::LoadAsync<TextAsset>("Data/Config", OnLoadedOf(host)); });
    world.Tick(kFrame);
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(host->calls, 0);
    world.Tick(kFrame);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->asset(), cached);
    EXPECT_EQ(host->calls, 1);
}

TEST(ResourcesAsync, MissingOrRefusedPathsCompleteWithNullInALaterFrame) {
    TempAssetRoot assets;
    eng::World world;
    for (const char* path : {"Data/Nothing", "../Data/Nothing"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        int calls = 0;
        bool gotNull = false;
        auto request = Resources::LoadAsync<Prefab>(path, [&](std::shared_ptr<Prefab> p) {
            ++calls;
            gotNull = !p;
        });
        // The error is logged by LoadAsync itself, before any frame runs. The same count after the
        // Tick shows that completing with null adds no second line. No wait for background work is
        // needed, as there is no file to read.
        EXPECT_EQ(log.size(), 1u);
        EXPECT_FALSE(request->isDone());
        world.Tick(kFrame);
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(gotNull);
        EXPECT_EQ(log.size(), 1u);
    }
}

TEST(ResourcesAsync, UnreadableFileCompletesWithNullAndOneLogLine) {
    TempAssetRoot assets;
    assets.Write("Icon/Broken.png", "garbage");
    eng::World world;
    LogCapture log;
    // The callback is optional; the request alone tells when the load is over and what came of it.
    auto request = Resources::LoadAsync<Sprite>("Icon/Broken");
    Resources::WaitForBackgroundWork();
    world.Tick(kFrame);
    EXPECT_TRUE(request->isDone());
    EXPECT_FALSE(request->asset());
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(log.Count("cannot read Sprite at 'Icon/Broken'"), 1);
}

TEST(ResourcesAsync, RoutineWaitsUntilTheRequestIsDone) {
    TempAssetRoot assets;
    assets.Write("Data/Config.json", "config");
    eng::World world;
    auto* host = eng::GameObject::Create("Host")->AddComponent<RsReceiver>();
    auto request = Resources::LoadAsync<TextAsset>("Data/Config");
    host->StartRoutine(host->WaitFor(request));
    Resources::WaitForBackgroundWork();
    EXPECT_TRUE(host->resumedWith.empty());
    // Completed at the start of the next frame, so the routine goes on in that same frame.
    world.Tick(kFrame);
    EXPECT_EQ(host->resumedWith, "config");
    // The single Tick of this new world is frame 1. A value of 2 would mean the routine had been
    // resumed a frame after the request completed.
    EXPECT_EQ(host->resumedInFrame, 1);
}

TEST(ResourcesAsync, CallbackOfADestroyedOwnerIsSkipped) {
    TempAssetRoot assets;
    assets.Write("Data/Config.json", "config");
    eng::World world;
    auto* go = eng::GameObject::Create("Host");
    auto* host = go->AddComponent<RsReceiver>();
    auto* survivor = eng::GameObject::Create("Survivor")->AddComponent<RsReceiver>();
    auto request = Resources::LoadAsync<TextAsset>("Data/Config", OnLoadedOf(host));
    // The returned request is dropped at once, yet the callback is still expected: a caller need
    // not keep the request alive to be told.
    Resources::LoadAsync<TextAsset>("Data/Config", OnLoadedOf(survivor));
    // From here on host points to a destroyed component, so the checks below look only at the
    // request and the survivor. The survivor shows that delivery did take place in that frame, and
    // the request still completes without its owner.
    eng::DestroyImmediate(go);
    Resources::WaitForBackgroundWork();
    world.Tick(kFrame);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(survivor->calls, 1);
    EXPECT_EQ(survivor->text, "config");
}

TEST(ResourcesAsync, PendingLoadsEndWithTheirWorld) {
    TempAssetRoot assets;
    assets.Write("Data/Config.json", "config");
    int calls = 0;
    // Declared outside the inner scope, like the counter, so both can still be examined after the
    // first world is gone.
    std::shared_ptr<eng::ResourceRequest<TextAsset>> request;
    {
        eng::World first;
        request = Resources::LoadAsync<TextAsset>("Data/Config", [&](std::shared_ptr<TextAsset>) { ++calls; });
    }
    Resources::WaitForBackgroundWork();
    // The file has been read by now, but the request belonged to the first world. Ticking another
    // world must neither run the callback nor mark the request as done, so code that waits on such
    // a request would wait forever.
    eng::World second;
    second.Tick(kFrame);
    second.Tick(kFrame);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(request->isDone());
}

}  // namespace
