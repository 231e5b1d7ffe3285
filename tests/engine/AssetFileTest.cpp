/*
 * Checks that asset bytes come out whole whether they are read from memory, from a stream of
 * unknown size or from disk, and that a font loads only from the asset root. The decoding tests
 * share one helper, which wraps a byte vector as a stream, reads it into a string and hands that
 * to an asset kind's decoder. Failures show up in the returned value, the error string or the
 * captured log. The font tests need the font in the build's generated asset folder, and one copies
 * it into a temporary root before loading it.
 */
#include <stb_image_write.h>

#include <SDL_rwops.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetFile.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/ui/Font.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace {

namespace fs = std::filesystem;
using eng::AssetFile;
using eng::Font;
using tarsuvo_test::LogCapture;
using tarsuvo_test::TempAssetRoot;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A 2x1 PNG: one red pixel, one half-transparent blue one.
std::vector<std::uint8_t> TwoPixelPng() {
    // The sprite test expects exactly these bytes back, so an alpha of 128 shows up a decoder that
    // drops or premultiplies alpha.
    const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::vector<std::uint8_t> png;
    // The encoder may hand over its output in several pieces, so each is appended. The lambda
    // captures nothing, which lets it pass as a C callback; the vector travels through the context
    // pointer.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    // The last argument is the row stride in bytes: 2 pixels of 4 channels make 8.
    stbi_write_png_to_func(append, &png, 2, 1, 4, rgba, 2 * 4);
    return png;
}

// What a loader gets: the bytes read through the seam from memory, decoded as the asset kind.
std::shared_ptr<eng::Asset> DecodeFromMemory(const eng::AssetKind& kind, const std::string& path,
                                             const std::vector<std::uint8_t>& source, std::string& error) {
    eng::RWops stream = AssetFile::FromMemory(source);
    std::string bytes;
    if (!stream || !AssetFile::ReadAll(*stream, bytes, error)) return nullptr;
    return kind.decode(path, std::move(bytes), error);
}

const fs::path kGeneratedFont = fs::path(TARSUVO_GENERATED_ASSET_DIR) / "Font/wqy-microhei.ttc";

// ---------------------------------------------------------------------------------------------
// reading bytes

TEST(AssetFile, PrefabTextAndPngDecodeFromAMemoryStream) {
    std::string error;
    // The cast is unchecked, so the kind passed in must be the one that belongs to the type cast
    // to.
    const auto prefab = std::static_pointer_cast<eng::Prefab>(DecodeFromMemory(
        eng::Prefab::Kind(), "Prefabs/Small", Bytes(R"({"name":"Small","children":[{"name":"Leg"}]})"), error));
    ASSERT_TRUE(prefab) << error;
    EXPECT_EQ(prefab->name, "Small");
    EXPECT_EQ(prefab->root["children"][0]["name"], "Leg");

    const auto text = std::static_pointer_cast<eng::TextAsset>(
        DecodeFromMemory(eng::TextAsset::Kind(), "Data/Words", Bytes("吞噬\n进化"), error));
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(text->text, "吞噬\n进化");

    const auto sprite =
        std::static_pointer_cast<eng::Sprite>(DecodeFromMemory(eng::Sprite::Kind(), "Icon/Two", TwoPixelPng(), error));
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->width, 2);
    EXPECT_EQ(sprite->height, 1);
    EXPECT_EQ(sprite->pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
}

TEST(AssetFile, ReadsAStreamThatCannotTellItsSizeToItsEnd) {
    // Longer than one read chunk, so the pieces must join up in order.
    std::vector<std::uint8_t> source(200'000);
    // i * 7 alone repeats every 256 bytes; i / 251 shifts it. Byte 0 is 0, while byte 256 is 1792
    // + 1 = 1793, stored as 1, so a chunk joined in the wrong place is noticed.
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    eng::RWops memory = AssetFile::FromMemory(source);
    ASSERT_TRUE(memory);
    // The memory stream, with its size hidden as a pipe's or a packed file's may be.
    SDL_RWops* sizeless = SDL_AllocRW();
    ASSERT_TRUE(sizeless);
    *sizeless = *memory;
    sizeless->size = [](SDL_RWops*) -> Sint64 { return -1; };
    // The copied struct still carries the memory stream's callbacks. Closing the copy must free
    // only the struct allocated here, because memory closes its own stream.
    sizeless->close = [](SDL_RWops* self) {
        SDL_FreeRW(self);
        return 0;
    };
    // Declared after memory, so it is closed before the stream it was copied from.
    eng::RWops stream(sizeless);
    std::vector<std::uint8_t> out;
    std::string error;
    ASSERT_TRUE(AssetFile::ReadAll(*stream, out, error)) << error;
    EXPECT_EQ(out, source);
}

TEST(AssetFile, ReadsAFileWholeAndSaysWhyAMissingOneCannot) {
    TempAssetRoot assets;
    // The length is given because the embedded NUL would otherwise end the string after 4 of its
    // 13 bytes. The CR LF would show up any newline translation.
    const std::string stored("\x89PNG\0binary\r\n", 13);
    const fs::path file = assets.Write("Icon/Raw.png", stored);
    std::vector<std::uint8_t> out;
    std::string error;
    ASSERT_TRUE(AssetFile::ReadAll(file, out, error)) << error;
    EXPECT_EQ(out, Bytes(stored));

    // Filled beforehand, so that a failed read that cleared or overwrote the output would be seen.
    out = {1, 2, 3};
    EXPECT_FALSE(AssetFile::ReadAll(assets.root() / "Icon/Gone.png", out, error));
    EXPECT_NE(error.find("the file cannot be opened"), std::string::npos) << error;
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3})) << "a failed read leaves the output as it was";
    EXPECT_FALSE(AssetFile::Open(assets.root() / "Icon/Gone.png", error));
}

// ---------------------------------------------------------------------------------------------
// the font as an asset

TEST(FontAsset, TheBuildCopiesTheFontAndItsLicenceIntoTheAssets) {
    ASSERT_TRUE(fs::is_regular_file(kGeneratedFont)) << kGeneratedFont;
    // A missing licence file only yields an empty text, which then fails both searches below.
    std::ifstream licence(kGeneratedFont.parent_path() / "wqy-microhei.copyright");
    const std::string text{std::istreambuf_iterator<char>(licence), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("WenQuanYi"), std::string::npos) << "the licence text is the font package's";
    EXPECT_NE(text.find("License"), std::string::npos);
}

TEST(FontAsset, OpensFromTheAssetRootAloneAndFromNowhereElse) {
    TempAssetRoot assets;
    LogCapture log;
    EXPECT_FALSE(Font::Load(Font::kAssetPath)) << "with no font under the only root there is none to fall back to";
    EXPECT_EQ(log.Count("no font at 'Font/wqy-microhei'"), 1);

    ASSERT_TRUE(fs::is_regular_file(kGeneratedFont));
    fs::create_directories(assets.root() / "Font");
    // The file on disk has its .ttc extension, while the asset path in the log message above has
    // none.
    fs::copy_file(kGeneratedFont, assets.root() / "Font/wqy-microhei.ttc");
    std::unique_ptr<Font> font = Font::Load(Font::kAssetPath);
    ASSERT_TRUE(font);
    Font::GlyphBitmap glyph;
    ASSERT_TRUE(font->Rasterize(U'吞', 32, glyph));
    EXPECT_GT(glyph.width, 10);
    EXPECT_GT(glyph.height, 10);
    EXPECT_GT(font->Advance(U'吞', 32), 20.f);
}

TEST(FontAsset, APathOutOfTheAssetRootIsRefused) {
    TempAssetRoot assets;
    // A file does exist there, beside the root: only the spelling of the path refuses it.
    TempAssetRoot::WriteAt(assets.outside() / "wqy-microhei.ttc", "not read");
    LogCapture log;
    // One path climbs at once, one enters a folder and then climbs past the root, and one is
    // absolute.
    for (const char* path : {"../outside/wqy-microhei", "Font/../../outside/wqy-microhei", "/tmp/wqy-microhei"}) {
        EXPECT_FALSE(Font::Load(path)) << path;
    }
    // The planted file holds no font, so a null result alone would not tell a refusal from a
    // failed load; the log count does.
    EXPECT_EQ(log.Count("refused path"), 3);
}

}  // namespace
