// The data folder's lock: one holder at a time, given up on release, and a folder that cannot
// hold a lock never stops the game.

#include "engine/prefs/DataDirLock.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace eng {
namespace {

// Takes real locks on folders under a temporary root that is made fresh for each test and deleted
// afterwards. Two or more DataDirLock objects compete inside one process, and the Outcome of Take
// is checked together with IsHeld. A lock changes hands through Release or through its holder's
// destructor, and a refused Take leaves the asker holding nothing.
class DataDirLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarsuvo-lock-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs the writable buffer,
        // and root is copied only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path root;
};

TEST_F(DataDirLockTest, OneHolderAtATimeUntilItLetsGo) {
    const std::filesystem::path dir = root / "data" / "nested";  // made on the way
    DataDirLock first;
    DataDirLock second;
    EXPECT_EQ(first.Take(dir), DataDirLock::Outcome::Taken);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / DataDirLock::kFileName));

    EXPECT_EQ(second.Take(dir), DataDirLock::Outcome::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.Take(dir), DataDirLock::Outcome::HeldElsewhere) << "asking again changes nothing";

    first.Release();
    EXPECT_FALSE(first.IsHeld());
    EXPECT_EQ(second.Take(dir), DataDirLock::Outcome::Taken);
    // The roles are now swapped: an object that has released can ask again, and is refused like a
    // newcomer.
    EXPECT_EQ(first.Take(dir), DataDirLock::Outcome::HeldElsewhere);
}

TEST_F(DataDirLockTest, DestroyingTheHolderLetsGo) {
    {
        DataDirLock holder;
        ASSERT_EQ(holder.Take(root), DataDirLock::Outcome::Taken);
    }
    DataDirLock next;
    EXPECT_EQ(next.Take(root), DataDirLock::Outcome::Taken);
}

TEST_F(DataDirLockTest, LocksOfDifferentFoldersDoNotMeet) {
    DataDirLock a;
    DataDirLock b;
    EXPECT_EQ(a.Take(root / "a"), DataDirLock::Outcome::Taken);
    EXPECT_EQ(b.Take(root / "b"), DataDirLock::Outcome::Taken);
}

TEST_F(DataDirLockTest, AFolderThatCannotHoldALockIsUnavailableNotHeld) {
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // first case runs.
    std::ofstream(root / "file") << "in the way";
    struct Case {
        const char* what;
        std::filesystem::path dir;
    };
    const Case cases[] = {
        {"the folder is a file", root / "file"},
        {"the parent is a file", root / "file" / "data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataDirLock lock;
        EXPECT_EQ(lock.Take(c.dir), DataDirLock::Outcome::Unavailable);
        EXPECT_FALSE(lock.IsHeld());
    }
}

}  // namespace
}  // namespace eng
