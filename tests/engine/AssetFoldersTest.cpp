// Where a binary finds the game's data: beside it when installed, through the build's asset
// list in a build tree, and nowhere else.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/AssetFolders.h"

namespace {

namespace fs = std::filesystem;
using eng::AssetFolders::ForBinaryIn;

class AssetFoldersTest : public ::testing::Test {
protected:
    AssetFoldersTest() {
        std::string pattern = (fs::temp_directory_path() / "tarsuvo-folders-XXXXXX").string();
        if (::mkdtemp(pattern.data())) base = pattern;
    }
    ~AssetFoldersTest() override {
        std::error_code ec;
        if (!base.empty()) fs::remove_all(base, ec);
    }
    void Folder(const fs::path& relative) { fs::create_directories(base / relative); }
    void List(const fs::path& relative, const std::string& text) {
        fs::create_directories((base / relative).parent_path());
        std::ofstream(base / relative) << text;
    }

    fs::path base;
};

TEST_F(AssetFoldersTest, AnInstalledBinaryReadsShareTarsuvoBesideItsFolderWhateverTheSpelling) {
    ASSERT_FALSE(base.empty());
    Folder("prefix/bin");
    Folder("prefix/share/tarsuvo");
    const std::vector<fs::path> expected{base / "prefix/share/tarsuvo"};
    EXPECT_EQ(ForBinaryIn(base / "prefix/bin"), expected);
    EXPECT_EQ(ForBinaryIn(base / "prefix/bin/"), expected);
    EXPECT_EQ(ForBinaryIn(base / "prefix/other/../bin"), expected);
}

TEST_F(AssetFoldersTest, TheInstalledFolderWinsOverABuildListAbove) {
    ASSERT_FALSE(base.empty());
    Folder("build/prefix/bin");
    Folder("build/prefix/share/tarsuvo");
    List(fs::path("build") / eng::AssetFolders::kBuildListName, "/src/assets\n");
    EXPECT_EQ(ForBinaryIn(base / "build/prefix/bin"), std::vector<fs::path>{base / "build/prefix/share/tarsuvo"});
}

TEST_F(AssetFoldersTest, ABuildTreeBinaryReadsTheNearestListInItsOrder) {
    ASSERT_FALSE(base.empty());
    const fs::path list = fs::path("build") / eng::AssetFolders::kBuildListName;
    // Absolute lines as they are, relative ones from the list's folder, blank lines and CRs dropped.
    List(list, "/src/assets\r\n\nassets\n");
    const std::vector<fs::path> expected{"/src/assets", base / "build/assets"};
    struct Case {
        const char* binDir;
        std::vector<fs::path> folders;
    };
    const Case cases[] = {
        {"build", expected},                    // a binary in the build folder itself
        {"build/app", expected},                // the game
        {"build/tests/helpers", expected},      // two levels down
        {"build/a/b/c", expected},              // the deepest looked at
        {"build/a/b/c/d", {}},                  // too deep: not a binary of this build
        {"elsewhere/bin", {}},                  // no list and nothing installed
    };
    for (const Case& c : cases) {
        Folder(c.binDir);
        EXPECT_EQ(ForBinaryIn(base / c.binDir), c.folders) << c.binDir;
    }
    EXPECT_EQ(ForBinaryIn(""), std::vector<fs::path>{});
}

TEST_F(AssetFoldersTest, TheRunningTestFindsThisBuildsFolders) {
    // The test binary lives in the build tree: its folders are the build's list, committed first.
    const std::optional<fs::path> bin = eng::AssetFolders::RunningBinaryFolder();
    ASSERT_TRUE(bin.has_value());
    EXPECT_TRUE(fs::exists(*bin / fs::read_symlink("/proc/self/exe").filename()));
    const std::vector<fs::path> expected{fs::path(TARSUVO_ASSET_DIR).lexically_normal(),
                                         fs::path(TARSUVO_GENERATED_ASSET_DIR).lexically_normal()};
    EXPECT_EQ(eng::AssetFolders::Builtin(), expected);
}

}  // namespace
