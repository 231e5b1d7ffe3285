// A store whose writes fail: the failures are counted and told once per streak, every later
// save tries again (a change or not), and the first write that works ends the streak.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"

namespace eng {
namespace {

using namespace std::chrono_literals;

class PrefsWriteFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarsuvo-prefs-fail-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        blocker = root / "blocker";
        file = blocker / "data" / "prefs.dat";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // The store's folder cannot be made while its parent is a regular file.
    void Block() {
        std::filesystem::remove_all(blocker);
        std::ofstream(blocker) << "not a folder";
    }
    void Unblock() { std::filesystem::remove(blocker); }

    std::filesystem::path root;
    std::filesystem::path blocker;
    std::filesystem::path file;
};

TEST_F(PrefsWriteFailureTest, FailuresAreToldOncePerStreakAndRetriedUntilAWriteWorks) {
    Block();
    PrefsStore store(file, 0ms);
    EXPECT_FALSE(store.TakeNewWriteFailure()) << "nothing has failed yet";

    store.SetString("coins", "10");
    EXPECT_EQ(store.Save(), 1u);
    EXPECT_FALSE(store.WaitForWrites());
    EXPECT_EQ(store.FailedWrites(), 1u);
    EXPECT_EQ(store.WrittenSequence(), 0u);
    EXPECT_TRUE(store.TakeNewWriteFailure());
    EXPECT_FALSE(store.TakeNewWriteFailure()) << "told once";

    // Still failing: a save without a change is a retry, counted, and the same streak.
    EXPECT_EQ(store.Save(), 2u);
    EXPECT_FALSE(store.WaitForWrites());
    store.SetString("coins", "20");
    EXPECT_EQ(store.Save(), 3u);
    EXPECT_FALSE(store.WaitForWrites());
    EXPECT_EQ(store.FailedWrites(), 3u);
    EXPECT_FALSE(store.TakeNewWriteFailure()) << "the same streak is not told again";

    // The cause gone, the next save writes what is in memory, though nothing changed.
    Unblock();
    EXPECT_EQ(store.Save(), 4u);
    EXPECT_TRUE(store.WaitForWrites());
    EXPECT_EQ(store.WrittenSequence(), 4u);
    EXPECT_EQ(store.Save(), 4u) << "written: nothing is left to retry";
    {
        PrefsStore reread(file);
        EXPECT_EQ(reread.GetString("coins"), "20");
    }
    EXPECT_FALSE(store.TakeNewWriteFailure());

    // A new failure after the success is a new streak.
    Block();
    store.SetString("coins", "30");
    store.Save();
    EXPECT_FALSE(store.WaitForWrites());
    EXPECT_EQ(store.FailedWrites(), 4u);
    EXPECT_TRUE(store.TakeNewWriteFailure());
}

TEST_F(PrefsWriteFailureTest, TheFacadeCountsAndNamesEveryHandedSnapshot) {
    Block();
    std::vector<std::uint64_t> handed;
    std::vector<std::string> coinsWhenHanded;
    Prefs::SetHandOverObserver([&](std::uint64_t sequence) {
        handed.push_back(sequence);
        coinsWhenHanded.push_back(Prefs::GetString("coins"));
    });
    Prefs::Open(file.parent_path());
    Prefs::SetString("coins", "1");
    Prefs::Save();
    Prefs::Save();  // nothing changed but the last write failed: a retry
    EXPECT_FALSE(Prefs::WaitForWrites());
    Unblock();
    Prefs::SetString("coins", "2");
    Prefs::Save();
    EXPECT_TRUE(Prefs::WaitForWrites());
    Prefs::Save();  // nothing to hand: no call
    const Prefs::WriteCounters counters = Prefs::Counters();
    EXPECT_TRUE(Prefs::TakeNewWriteFailure());
    Prefs::SetHandOverObserver(nullptr);
    Prefs::Close();
    Prefs::DeleteAll();

    ASSERT_GE(handed.size(), 2u);
    EXPECT_EQ(handed.front(), 1u);
    EXPECT_EQ(handed.back(), counters.handed);
    EXPECT_EQ(coinsWhenHanded.back(), "2");
    EXPECT_EQ(counters.written, counters.handed);
    EXPECT_GE(counters.failedWrites, 1u);
    for (std::size_t i = 1; i < handed.size(); ++i) EXPECT_EQ(handed[i], handed[i - 1] + 1) << "each one once";
}

}  // namespace
}  // namespace eng
