/*
 * Checks how the saved game is created, loaded, repaired, changed and written back. Typically a
 * test puts a record's text into the preference store, starts a new manager that reads it, and
 * compares the live record with the one parsed back from the store, the log and any copy kept
 * aside. The store, the config table and the manager are shared state, so the fixture clears the
 * store and reloads the table around each test. A reference into the manager's record must not be
 * used after the next restart.
 */
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/core/Listener.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/DataManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/framework/EventManager.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/EnvGuard.h"
#include "tests/fixtures/game/FrameworkWorld.h"
#include "tests/fixtures/game/data/TempPrefsDir.h"

// Readable failures: the records as their stored text.
inline void PrintTo(const PlayerData& p, std::ostream* os) { *os << JsonManager::ToJsonText(p); }
// gtest finds PrintTo by argument-dependent lookup, so both overloads stand at global scope beside
// the record types; inside the anonymous namespace below they would not be found.
inline void PrintTo(const GameData& g, std::ostream* os) { *os << JsonManager::ToJsonText(g); }

namespace {

using tarsuvo_test::EnvGuard;
using tarsuvo_test::LogCapture;
using tarsuvo_test::TempPrefsDir;

// One flag for each of the twelve kinds, with the first one open. Tests that end in a fresh record
// compare against this list.
const std::vector<bool> kFreshUnlock = {true,  false, false, false, false, false,
                                        false, false, false, false, false, false};

class DataManagerTest : public tarsuvo_test::FrameworkWorld {
protected:
    // The store is emptied first so that no record, marker or kept copy from another test is
    // loaded. The table has to be there before a test starts a manager, because the kind and level
    // repairs are measured against its rows.
    DataManagerTest() {
        eng::Prefs::DeleteAll();
        JsonConfigData::InitJsonData();
    }
    // Leaves neither a saved game nor table rows behind for the next test in the same process.
    ~DataManagerTest() override {
        eng::Prefs::DeleteAll();
        JsonConfigData::ResetForTests();
    }

    static DataManager& Data() { return DataManager::GetInstance(); }
    // The raw text in the store, for checks that a load rewrote nothing or that the members keep
    // their order.
    static std::string Stored() { return eng::Prefs::GetString(PathData::Json_GameData); }
    // Parses the store afresh instead of looking at the live record, so comparing it with gameData
    // shows whether a change was really saved. The second argument is a label for the text.
    static GameData StoredRecord() { return JsonManager::FromJsonText<GameData>(Stored(), "stored"); }

    // A boot after the game was closed: a new manager reads what the store holds.
    static DataManager& Restarted() {
        // The reset has to come before Init: the point is a manager with no memory of the last
        // run, whose values can come from the store alone. Settings changed in gameData but not
        // saved are lost here, as they would be when the game is closed.
        DataManager::ResetForTests();
        Data().Init();
        return Data();
    }

    // Stores `text` as the record of this version, as a previous run would have.
    static void StoreRecord(const std::string& text) {
        // Both the record and the marker are needed for an ordinary start. With the record alone,
        // the load would treat it as another version's, keep a copy aside and log a line, and the
        // tests that count log lines would fail. The marker's key and value are the same string.
        eng::Prefs::SetString(PathData::Json_GameData, text);
        eng::Prefs::SetString("TarsuvoGameVer1.0", "TarsuvoGameVer1.0");
    }
};

// ---- first and second start, through the store's file

TEST_F(DataManagerTest, FirstStartCreatesAndSavesAFreshRecord) {
    TempPrefsDir prefs;
    Data().Init();
    EXPECT_EQ(Data().gameData.playerData.monsterUnclock, kFreshUnlock);
    EXPECT_EQ(StoredRecord(), Data().gameData);
    EXPECT_EQ(eng::Prefs::GetString("TarsuvoGameVer1.0"), "TarsuvoGameVer1.0");

    // Up to here the checks could be met by values held in memory; after Reopen the marker and the
    // record must still be there.
    ASSERT_TRUE(prefs.Reopen());
    EXPECT_EQ(eng::Prefs::GetString("TarsuvoGameVer1.0"), "TarsuvoGameVer1.0");
    EXPECT_EQ(StoredRecord(), Data().gameData);
}

TEST_F(DataManagerTest, SecondStartLoadsTheStoredRecordUnchanged) {
    TempPrefsDir prefs;
    Data().Init();
    auto& g = Data().gameData;
    // These fields are spread over the settings, the currency and the player, and each is given a
    // value that loading accepts as it is. An out-of-range one would be repaired and break the
    // comparison of the stored text below.
    g.coins = 345;
    g.isShake = false;
    g.frameRate = GameData::kLowFrameRate;
    g.playerData.Level = 13;
    g.playerData.modelType = 3;
    g.playerData.Speed = 1.3;
    g.playerData.monsterUnclock[3] = true;
    Data().SaveGameData();
    // A copy and not a reference, since g refers into the manager that Restarted resets.
    const GameData saved = g;
    const std::string savedText = Stored();

    ASSERT_TRUE(prefs.Reopen());
    LogCapture log;
    EXPECT_EQ(Restarted().gameData, saved);
    // The text itself is compared, not just the values: an ordinary start must leave the stored
    // record as it was, log nothing and keep no copy.
    EXPECT_EQ(Stored(), savedText);
    EXPECT_EQ(log.Count("DataManager"), 0);
    EXPECT_FALSE(eng::Prefs::HasKey("Json_GameData_Corrupt_1"));
}

// The bounds themselves are valid: level 85 for kind 11, level 1, and reserves of exactly 0 and
// 100. A range check that is off by one would repair one of these records, which shows as a
// changed value, a log line or a kept copy.
TEST_F(DataManagerTest, HighestAndLowestLevelsAreNoRepair) {
    const std::string eleventhOpen = "[true,false,false,false,false,false,false,false,false,false,false,true]";
    const std::string firstOpen = "[true,false,false,false,false,false,false,false,false,false,false,false]";
    const std::string texts[] = {
        R"({"playerData": {"modelType": 11, "Level": 85, "monsterUnclock": )" + eleventhOpen + "}}",
        R"({"playerData": {"Level": 1, "moistrue": 0, "hungry": 100, "monsterUnclock": )" + firstOpen + "}}",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        StoreRecord(text);
        LogCapture log;
        // Parsed without the manager, so no load repair can touch the expected value.
        const GameData expected = JsonManager::FromJsonText<GameData>(text, "expected");
        EXPECT_EQ(Restarted().gameData, expected);
        EXPECT_EQ(log.Count("DataManager"), 0);
    }
    // One check after the loop is enough, because the store is not cleared between the passes and
    // a copy made in either would still be there.
    EXPECT_FALSE(eng::Prefs::HasKey("Json_GameData_Corrupt_1"));
}

// A record under another version's marker, or under none, is still the player's progress: it
// is kept aside with one log line and loaded through the usual repairs, or, when it cannot be
// read, replaced by a fresh record. Without a record and a marker it is a first start.
TEST_F(DataManagerTest, RecordOfAnotherVersionIsKeptAsideAndLoaded) {
    const std::string good = R"({"playerData": {"Level": 6, "modelType": 1, "HP": 30, "maxHP": 80}, "coins": 4321})";
    struct Case {
        const char* label;
        const char* marker;  // nullptr: no marker
        std::string record;  // empty: no record
        int coins;           // after the start
        int level;
        bool isKeptAside;
    };
    // The readable records keep their coins and level whichever marker they carry, so 4321 and 6
    // come through. The text that breaks off after 12 cannot be parsed, so the start gives the
    // fresh 0 coins and level 1 but still keeps the text.
    const Case cases[] = {
        {"older marker", "TarsuvoGameVer0.9", good, 4321, 6, true},
        {"newer marker", "TarsuvoGameVer2.0", good, 4321, 6, true},
        {"no marker", nullptr, good, 4321, 6, true},
        {"no marker, repaired", nullptr,
         R"({"playerData": {"Level": 6, "modelType": 1, "Speed": 1e30}, "coins": 77})", 77, 6, true},
        {"other marker, unreadable", "TarsuvoGameVer0.9", R"({"coins": 12)", 0, 1, true},
        {"no marker, no record: a first start", nullptr, "", 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Also removes the copies kept by the previous pass, so numbering begins at 1 again.
        eng::Prefs::DeleteAll();
        if (c.marker) eng::Prefs::SetString("TarsuvoGameVer1.0", c.marker);
        if (!c.record.empty()) eng::Prefs::SetString(PathData::Json_GameData, c.record);
        LogCapture log;
        // Copied because the second restart below replaces the record it came from.
        const GameData data = Restarted().gameData;
        EXPECT_EQ(data.coins, c.coins);
        EXPECT_EQ(data.playerData.Level, c.level);
        // The record in good has no unlock list at all, yet the loaded one must hold a flag for
        // each kind.
        EXPECT_EQ(data.playerData.monsterUnclock.size(), 12u);
        EXPECT_EQ(StoredRecord(), data) << "what was loaded is stored";
        EXPECT_EQ(eng::Prefs::GetString("TarsuvoGameVer1.0"), "TarsuvoGameVer1.0");
        if (c.isKeptAside) {
            EXPECT_EQ(eng::Prefs::GetString("Json_GameData_Corrupt_1"), c.record);
            // One line even where two reasons meet: the repaired case has no marker and also a
            // Speed out of range, and it must still give a single line and a single copy.
            EXPECT_EQ(log.Count("DataManager"), 1);
            EXPECT_EQ(log.Count("Json_GameData_Corrupt_1"), 1);
        } else {
            EXPECT_FALSE(eng::Prefs::HasKey("Json_GameData_Corrupt_1"));
            EXPECT_EQ(log.Count("DataManager"), 0);
        }
        // The next start is an ordinary one: nothing more kept, nothing logged.
        LogCapture again;
        // The first start has written this version's marker and the repaired record, so the second
        // finds nothing to do. Were the marker not updated, the same record would be kept again as
        // copy 2 at every start.
        EXPECT_EQ(Restarted().gameData, data);
        EXPECT_EQ(again.Count("DataManager"), 0);
        EXPECT_FALSE(eng::Prefs::HasKey("Json_GameData_Corrupt_2"));
    }
}

// The marker reaches the disk in the first write, with the fresh record: a game killed before
// any later save must not find its own record taken for another version's.
TEST_F(DataManagerTest, FirstWriteHoldsTheMarkerWithTheRecord) {
    TempPrefsDir prefs;
    Data().Init();
    // Writes may still be under way when Init returns, so the file is read after they have
    // finished.
    ASSERT_TRUE(eng::Prefs::WaitForWrites());
    // A separate store opened on the same file sees what is on disk and not what Prefs holds in
    // memory.
    const eng::PrefsStore onDisk(prefs.file());
    EXPECT_EQ(onDisk.GetString("TarsuvoGameVer1.0"), "TarsuvoGameVer1.0");
    EXPECT_EQ(onDisk.GetString(PathData::Json_GameData), Stored());
}

TEST_F(DataManagerTest, StoresMembersInTheirDeclaredOrder) {
    Data().Init();
    Data().SaveGameData();
    // ordered_json keeps the members in the order of the text. Plain nlohmann::json sorts its
    // keys, which would hide a change of order.
    const auto stored = nlohmann::ordered_json::parse(Stored());
    std::vector<std::string> keys;
    for (const auto& item : stored.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"playerData", "isPlaySound", "isPlayMusic", "isShake", "coins",
                                              "bossCount", "isFirst", "frameRate", "language"}));
    std::vector<std::string> playerKeys;
    for (const auto& item : stored["playerData"].items()) playerKeys.push_back(item.key());
    // This fixes the spelling as well as the order. Existing records hold names such as moistrue
    // and monsterUnclock, so renaming one in the code would make their stored value go unread.
    EXPECT_EQ(playerKeys, (std::vector<std::string>{"Level", "HP", "Speed", "Bld", "BodyScale", "Range", "FootNums",
                                                    "UpExValue", "exValue", "modelType", "extraAtkValue", "extraHp",
                                                    "extraDefense", "hpRecovery", "extraEx", "moistrue", "hungry",
                                                    "maxHP", "monsterUnclock"}));
}

// ---- survival values

struct StatesCase {
    const char* label;
    // Starting values, written into the live record and saved before the update runs.
    int hp, maxHP, moistrue, hungry;
    // A pointer to the update under test, so that one loop can run the health, water and food
    // cases alike. It is called with value, which is a change and not a new total.
    void (DataManager::*op)(int);
    int value;
    // The value the listener must receive, telling it which of the states has changed.
    StatesValue payload;
    // The field that op changes; the loop reads it through this pointer in both the live and the
    // stored record.
    int PlayerData::*field;
    int expected;
};

// Health is held between 0 and maxHP, the two reserves between 0 and 100. So 50 + 1000 ends at
// 120, 30 - 50 at 0 and 95 + 10 at 100. With maxHP 0 both bounds are 0, and even a heal ends at 0.
TEST_F(DataManagerTest, UpdatesStayInBoundsAnnounceThenSave) {
    const StatesCase cases[] = {
        {"heal past max", 50, 120, 100, 100, &DataManager::UpdateHP, 1000, StatesValue::HP, &PlayerData::HP, 120},
        {"hit below zero", 30, 120, 100, 100, &DataManager::UpdateHP, -50, StatesValue::HP, &PlayerData::HP, 0},
        {"heal with max 0", 1, 0, 100, 100, &DataManager::UpdateHP, 10, StatesValue::HP, &PlayerData::HP, 0},
        {"hit with max 0", 1, 0, 100, 100, &DataManager::UpdateHP, -1, StatesValue::HP, &PlayerData::HP, 0},
        {"plain hit", 80, 120, 100, 100, &DataManager::UpdateHP, -12, StatesValue::HP, &PlayerData::HP, 68},
        {"dry stays 0", 10, 10, 0, 100, &DataManager::UpdateMoistrue, -1, StatesValue::Moistrue,
         &PlayerData::moistrue, 0},
        {"drink past 100", 10, 10, 95, 100, &DataManager::UpdateMoistrue, 10, StatesValue::Moistrue,
         &PlayerData::moistrue, 100},
        {"starving stays 0", 10, 10, 100, 0, &DataManager::UpdateHungry, -1, StatesValue::Hungry,
         &PlayerData::hungry, 0},
        {"eat past 100", 10, 10, 100, 90, &DataManager::UpdateHungry, 15, StatesValue::Hungry,
         &PlayerData::hungry, 100},
        {"plain hunger", 10, 10, 100, 50, &DataManager::UpdateHungry, -20, StatesValue::Hungry,
         &PlayerData::hungry, 30},
    };
    Data().Init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Drops the listener of the previous pass. It captured that pass's vectors by reference,
        // and they are gone by now.
        EventManager::GetInstance().Clear();
        auto& p = Data().gameData.playerData;
        p.HP = c.hp;
        p.maxHP = c.maxHP;
        p.moistrue = c.moistrue;
        p.hungry = c.hungry;
        // Puts the starting values in the store, so that the listener can tell the state before
        // the save from the state after it.
        Data().SaveGameData();
        const int before = p.*c.field;

        std::vector<StatesValue> seen;
        std::vector<int> valueSeen, storedSeen;
        EventManager::GetInstance().AddEventListener<StatesValue>(
            PathData::Event_UpdateStatesValue, eng::Listener<StatesValue>::Of(this, [&](StatesValue v) {
                seen.push_back(v);
                valueSeen.push_back(Data().gameData.playerData.*c.field);
                // Reading the store inside the listener is what shows the order: in the first case
                // it still holds 50 while the live field already reads 120.
                storedSeen.push_back(StoredRecord().playerData.*c.field);
            }));
        (Data().*c.op)(c.value);

        EXPECT_EQ(p.*c.field, c.expected);
        // Exactly one event, also when the clamped value does not move, as with a reserve that
        // stays at 0.
        EXPECT_EQ(seen, std::vector<StatesValue>{c.payload});
        EXPECT_EQ(valueSeen, std::vector<int>{c.expected});  // listeners see the clamped value
        EXPECT_EQ(storedSeen, std::vector<int>{before});      // and the save comes after them
        EXPECT_EQ(StoredRecord().playerData.*c.field, c.expected);
    }
}

// ---- currency and progression

TEST_F(DataManagerTest, CoinsMayGoNegativeAndAnnounceBeforeSaving) {
    Data().Init();
    // The coins are set directly and then saved, so the store holds 200 when the update starts.
    // The listener must still find 200 there, although the live total is already 200 - 300 = -100.
    Data().gameData.coins = 200;
    Data().SaveGameData();
    std::vector<int> storedAtEvent;
    EventManager::GetInstance().AddEventListener(
        PathData::Event_UpdateCoin,
        eng::Listener<>::Of(this, [&] { storedAtEvent.push_back(StoredRecord().coins); }));
    Data().UpdateCoins(-300);
    EXPECT_EQ(Data().GetCoins(), -100);
    EXPECT_EQ(storedAtEvent, std::vector<int>{200});
    EXPECT_EQ(StoredRecord().coins, -100);
}

// Each case applies the expected raise to a default player by hand and compares the whole record,
// so a buff that also touched another field would fail.
TEST_F(DataManagerTest, EachBuffRaisesOnlyItsOwnField) {
    struct Case {
        BuffType type;
        std::function<void(PlayerData&)> raise;
    };
    const Case cases[] = {
        {BuffType::HP, [](PlayerData& p) { p.extraHp += 20; }},
        {BuffType::Atk, [](PlayerData& p) { p.extraAtkValue += 5; }},
        {BuffType::Speed, [](PlayerData& p) { p.Speed += 0.1; }},
        {BuffType::Defense, [](PlayerData& p) { p.extraDefense += 5; }},
        {BuffType::HPRecovery, [](PlayerData& p) { p.hpRecovery += 1; }},
        {BuffType::Ex, [](PlayerData& p) { p.extraEx += 0.1; }},
    };
    Data().Init();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Starts every buff from the defaults again; otherwise the raises of earlier cases would
        // add up in the live record but not in expected.
        Data().gameData.playerData = PlayerData{};
        PlayerData expected;
        c.raise(expected);
        Data().UpBuff(c.type);
        EXPECT_EQ(Data().gameData.playerData, expected);
        EXPECT_EQ(StoredRecord().playerData, expected);
    }
}

TEST_F(DataManagerTest, SpeedBuffTwiceGivesOnePointTwo) {
    Data().Init();
    Data().UpBuff(BuffType::Speed);
    Data().UpBuff(BuffType::Speed);
    // Compared with a tolerance because 0.1 has no exact double: 1.0 + 0.1 + 0.1 comes out
    // slightly above 1.2.
    EXPECT_NEAR(Data().gameData.playerData.Speed, 1.2, 1e-9);
}

TEST_F(DataManagerTest, UnknownBuffChangesNothingButStillSaves) {
    Data().Init();
    const GameData before = Data().gameData;
    // With the record removed from the store, the last check can pass only if UpBuff wrote it
    // again, even though 99 matches no buff and changes no value.
    eng::Prefs::DeleteKey(PathData::Json_GameData);
    Data().UpBuff(static_cast<BuffType>(99));
    EXPECT_EQ(Data().gameData, before);
    EXPECT_EQ(StoredRecord(), before);
}

TEST_F(DataManagerTest, RestartResetsTheRunButKeepsProgress) {
    Data().Init();
    auto& g = Data().gameData;
    auto& p = g.playerData;
    g.coins = 77;
    g.bossCount = 2;
    p.Level = 20;
    p.HP = 40;
    p.maxHP = 90;
    p.exValue = 900;
    p.modelType = 4;
    p.Speed = 1.5;
    p.Range = 3.4;
    p.Bld = 3;
    p.monsterUnclock[4] = true;
    p.hungry = 3;
    p.moistrue = 4;
    p.extraEx = 1.7;
    p.hpRecovery = 6;
    p.extraAtkValue = 31;
    p.extraHp = 60;
    p.extraDefense = 15;
    // A full copy taken before the restart. Just the seven fields set below may differ afterwards,
    // so the coins, boss count, level, kind, health, Speed, Range and unlocked kinds are checked
    // as kept without naming them.
    GameData expected = g;
    Data().Restart();

    auto& e = expected.playerData;
    e.hungry = 100;
    e.moistrue = 100;
    e.extraEx = 1.0;
    e.hpRecovery = 0;
    e.extraAtkValue = 1;  // the base bonus, not 0
    e.extraHp = 0;
    e.extraDefense = 0;
    EXPECT_EQ(g, expected);
    EXPECT_EQ(StoredRecord(), expected);
}

TEST_F(DataManagerTest, CountersAndPlayerResetAreSaved) {
    Data().Init();
    // Neither call is followed by a SaveGameData, so level 2 and boss count 1 in the store show
    // that each one saves by itself.
    Data().UpLevel();
    Data().FinshBoss();
    EXPECT_EQ(StoredRecord().playerData.Level, 2);
    EXPECT_EQ(StoredRecord().bossCount, 1);
    // Set without saving. The stored 5 at the end shows that the reset writes the whole record,
    // while only the player's part goes back to its defaults.
    Data().gameData.coins = 5;
    Data().ResetPlayerData();
    EXPECT_EQ(Data().gameData.playerData, PlayerData{});
    EXPECT_EQ(StoredRecord().playerData, PlayerData{});
    EXPECT_EQ(StoredRecord().coins, 5);
}

// ---- damaged records

TEST_F(DataManagerTest, UnreadableRecordIsKeptAsideAndReplaced) {
    // The text breaks off inside playerData. Although a level of 30 can be seen in it, nothing is
    // taken from a text that does not parse, and the level starts again at 1.
    StoreRecord(R"({"playerData": {"Level": 30, )");
    LogCapture log;
    Data().Init();
    EXPECT_EQ(Data().gameData.playerData.monsterUnclock, kFreshUnlock);
    EXPECT_EQ(Data().gameData.playerData.Level, 1);
    EXPECT_EQ(StoredRecord(), Data().gameData);
    EXPECT_EQ(eng::Prefs::GetString("Json_GameData_Corrupt_1"), R"({"playerData": {"Level": 30, )");
    EXPECT_EQ(log.Count("DataManager"), 1);
    EXPECT_EQ(log.Count("Json_GameData_Corrupt_1"), 1);

    // A second damaged record never overwrites the first one kept.
    StoreRecord("not json at all");
    // The store is not cleared in between, so copy 1 is still there and the new text has to take
    // the next number.
    Restarted();
    EXPECT_EQ(eng::Prefs::GetString("Json_GameData_Corrupt_1"), R"({"playerData": {"Level": 30, )");
    EXPECT_EQ(eng::Prefs::GetString("Json_GameData_Corrupt_2"), "not json at all");
}

// A marker says that a game was saved before, so a missing record is worth one log line, unlike a
// true first start, which logs nothing. There is no text to keep, so no copy is made.
TEST_F(DataManagerTest, MarkerWithoutRecordStartsFreshWithoutKeepingAnything) {
    eng::Prefs::SetString("TarsuvoGameVer1.0", "TarsuvoGameVer1.0");
    LogCapture log;
    Data().Init();
    EXPECT_EQ(Data().gameData.playerData.monsterUnclock, kFreshUnlock);
    EXPECT_EQ(log.Count("DataManager"), 1);
    EXPECT_FALSE(eng::Prefs::HasKey("Json_GameData_Corrupt_1"));
}

TEST_F(DataManagerTest, OutOfRangeValuesAreRepairedAndTheOriginalKept) {
    struct Case {
        const char* label;
        std::string player;  // members of playerData besides the good ones below
        std::function<void(PlayerData&)> expect;
    };
    // Kinds 0 and 2 are open, which differs from the fresh list, so a load that threw the player's
    // unlocks away would be noticed.
    const std::string twelve = "[true,false,true,false,false,false,false,false,false,false,false,false]";
    // The levels of a kind, from the real table: it starts at 1 plus the level-ups of the kinds before.
    auto firstLevel = [](int kind) {
        // Levels count on through the kinds: if the first kind had 4 level-ups, the second would
        // start at level 5. Reading the table keeps these cases right when its numbers change.
        int level = 1;
        for (int k = 0; k < kind; ++k) level += JsonConfigData::monsterData[static_cast<std::size_t>(k)].upLevel;
        return level;
    };
    const int last = firstLevel(11);
    // The last kind has its own level-ups after its first level, so top is still valid and top + 1
    // is the first level that is not.
    const int top = last + JsonConfigData::monsterData[11].upLevel;
    const std::string lastPlusOne = std::to_string(last + 1), pastTop = std::to_string(top + 1);
    const int second = firstLevel(1), third = firstLevel(2);
    // A level that fits no kind goes back to the first level of the record's kind, not to 1. The
    // level is judged by the repaired kind: 57 becomes 11, and last + 1 stays because it belongs
    // to kind 11. A short unlock list is filled up with closed kinds, a long one is cut after
    // twelve, and the first kind is opened if it was closed. A member of the wrong type falls back
    // to its default.
    const Case cases[] = {
        {"kind too high", R"("modelType": 57, "Level": )" + lastPlusOne + R"(, "monsterUnclock": )" + twelve,
         [last](PlayerData& p) { p.modelType = 11; p.Level = last + 1; }},
        {"kind negative", R"("modelType": -3, "monsterUnclock": )" + twelve, [](PlayerData& p) { p.modelType = 0; }},
        {"unlock list short", R"("monsterUnclock": [true, true, false])",
         [](PlayerData& p) { p.monsterUnclock = {true, true, false, false, false, false,
                                                 false, false, false, false, false, false}; }},
        {"unlock list long",
         R"("monsterUnclock": [true,false,false,false,false,false,false,false,false,false,false,true,true,true])",
         [](PlayerData& p) { p.monsterUnclock = {true, false, false, false, false, false,
                                                 false, false, false, false, false, true}; }},
        {"first kind locked",
         R"("monsterUnclock": [false,false,false,false,false,false,false,false,false,false,false,false])",
         [](PlayerData& p) { p.monsterUnclock = {true,  false, false, false, false, false,
                                                 false, false, false, false, false, false}; }},
        {"level negative", R"("modelType": 2, "Level": -5, "monsterUnclock": )" + twelve,
         [third](PlayerData& p) { p.modelType = 2; p.Level = third; }},
        {"level one past the top", R"("modelType": 11, "Level": )" + pastTop + R"(, "monsterUnclock": )" + twelve,
         [last](PlayerData& p) { p.modelType = 11; p.Level = last; }},
        {"level absurd", R"("modelType": 1, "Level": 100000, "monsterUnclock": )" + twelve,
         [second](PlayerData& p) { p.modelType = 1; p.Level = second; }},
        {"reserves out of range", R"("moistrue": 500, "hungry": -4, "monsterUnclock": )" + twelve,
         [](PlayerData& p) { p.moistrue = 100; p.hungry = 0; }},
        {"member of the wrong type", R"("exValue": "lots", "monsterUnclock": )" + twelve,
         [](PlayerData&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the copies of earlier cases would remain and the text of this one would not
        // be number 1.
        eng::Prefs::DeleteAll();
        const std::string text = R"({"playerData": {"HP": 40, "maxHP": 90, )" + c.player + R"(}, "coins": 321})";
        StoreRecord(text);
        LogCapture log;
        const auto& data = Restarted().gameData;

        PlayerData expected;
        expected.HP = 40;
        expected.maxHP = 90;
        // The list most cases store; those that store another list replace it in expect.
        expected.monsterUnclock = {true, false, true, false, false, false, false, false, false, false, false, false};
        c.expect(expected);
        EXPECT_EQ(data.playerData, expected);
        EXPECT_EQ(data.coins, 321);  // the rest of the progress survives
        EXPECT_EQ(StoredRecord(), data);
        EXPECT_EQ(eng::Prefs::GetString("Json_GameData_Corrupt_1"), text);
        // One line for the record, also where two members are repaired, as with both reserves.
        EXPECT_EQ(log.Count("DataManager"), 1);
    }
}

// The frame rate came last into the record: a record written before it loads as it was, at
// 60 frames a second, with nothing repaired; a rate the settings do not offer goes back to 60.
TEST_F(DataManagerTest, ARecordWithoutTheFrameRateLoadsAtSixty) {
    // Water, food and other members are absent here too. A missing member takes its default and
    // does not count as damage, so no copy is kept and nothing is logged.
    const std::string older = R"({"playerData": {"Level": 7, "HP": 30, "maxHP": 80, "modelType": 1,
        "monsterUnclock": [true,true,false,false,false,false,false,false,false,false,false,false]},
        "isPlaySound": false, "isPlayMusic": true, "isShake": false, "coins": 55, "bossCount": 1, "isFirst": false})";
    StoreRecord(older);
    LogCapture log;
    const GameData& data = Restarted().gameData;
    EXPECT_EQ(data.frameRate, 60);
    EXPECT_EQ(data.playerData.Level, 7);
    EXPECT_FALSE(data.isPlaySound);
    EXPECT_FALSE(data.isShake);
    EXPECT_EQ(data.coins, 55);
    EXPECT_FALSE(data.isFirst);
    EXPECT_EQ(log.Count("DataManager"), 0);
    EXPECT_FALSE(eng::Prefs::HasKey("Json_GameData_Corrupt_1"));

    // Unlike a missing rate, one that is present but not offered is a repair: it goes to 60 and
    // not to the nearest choice, even for 45, and the original text is kept.
    for (const char* rate : {"45", "0", "120"}) {
        SCOPED_TRACE(rate);
        eng::Prefs::DeleteAll();
        const std::string text = std::string(R"({"coins": 9, "frameRate": )") + rate + "}";
        StoreRecord(text);
        LogCapture repaired;
        EXPECT_EQ(Restarted().gameData.frameRate, 60);
        EXPECT_EQ(Data().gameData.coins, 9);
        EXPECT_EQ(StoredRecord().frameRate, 60);
        EXPECT_EQ(eng::Prefs::GetString("Json_GameData_Corrupt_1"), text);
        EXPECT_EQ(repaired.Count("DataManager"), 1);
    }
}

TEST_F(DataManagerTest, TheFrameRateIsOneOfTheSettingsChoicesAndSaved) {
    Data().Init();
    Data().SetFrameRate(30);
    EXPECT_EQ(Data().gameData.frameRate, 30);
    EXPECT_EQ(StoredRecord().frameRate, 30);
    EXPECT_EQ(Restarted().gameData.frameRate, 30);

    LogCapture log;
    // A refused rate leaves both the live and the stored value at 30 and logs one line, so a
    // caller learns of it by reading the rate back.
    Data().SetFrameRate(50);
    EXPECT_EQ(Data().gameData.frameRate, 30) << "not a choice: refused";
    EXPECT_EQ(StoredRecord().frameRate, 30);
    EXPECT_EQ(log.Count("DataManager"), 1);
    Data().SetFrameRate(60);
    EXPECT_EQ(StoredRecord().frameRate, 60);
}

// The language came after the frame rate: a record written before it loads in Chinese, the
// language it was played in, whatever the locale says, with nothing repaired; one naming no
// language we have goes back to Chinese.
TEST_F(DataManagerTest, ARecordWithoutTheLanguageLoadsInChinese) {
    // LANG asks for English, so Chinese in this test can come from the missing or unknown language
    // in the record and not from the locale.
    EnvGuard env({{LangManager::kPinVariable, nullptr}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr},
                  {"LANG", "en_US.UTF-8"}, {"LANGUAGE", nullptr}});
    StoreRecord(R"({"playerData": {"Level": 7, "HP": 30, "maxHP": 80, "modelType": 1,
        "monsterUnclock": [true,true,false,false,false,false,false,false,false,false,false,false]},
        "isPlaySound": false, "isPlayMusic": true, "isShake": false, "coins": 9, "bossCount": 1, "isFirst": false,
        "frameRate": 30})");
    LogCapture log;
    EXPECT_EQ(Restarted().gameData.language, "zh");
    EXPECT_EQ(LangManager::GetInstance().Current(), Language::Chinese);
    EXPECT_EQ(Data().gameData.frameRate, 30);
    EXPECT_EQ(log.Count("DataManager"), 0);

    // Codes are matched exactly: EN in capitals is no more known than fr, and both are repaired to
    // zh.
    for (const char* code : {R"("fr")", R"("")", R"("EN")"}) {
        SCOPED_TRACE(code);
        eng::Prefs::DeleteAll();
        // The language manager holds its own state besides the record, so it is reset with the
        // store to keep one pass from answering for the next.
        LangManager::ResetForTests();
        const std::string text = std::string(R"({"coins": 9, "language": )") + code + "}";
        StoreRecord(text);
        LogCapture repaired;
        EXPECT_EQ(Restarted().gameData.language, "zh");
        EXPECT_EQ(StoredRecord().language, "zh");
        EXPECT_EQ(eng::Prefs::GetString("Json_GameData_Corrupt_1"), text);
        EXPECT_EQ(repaired.Count("DataManager"), 1);
        EXPECT_EQ(LangManager::GetInstance().Current(), Language::Chinese);
    }
}

TEST_F(DataManagerTest, TheLanguageIsSavedAndComesBackAtTheNextStart) {
    EnvGuard env({{LangManager::kPinVariable, nullptr}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr},
                  {"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", nullptr}});
    Data().Init();
    EXPECT_EQ(Data().gameData.language, "zh");
    Data().SetLanguage(Language::English);
    // SetLanguage has to reach three places: the running language here, the record, and the store
    // that the next start reads.
    EXPECT_EQ(LangManager::GetInstance().Current(), Language::English);
    EXPECT_EQ(StoredRecord().language, "en");

    // The locale is Chinese, so English after this reset can come from nowhere but the saved
    // choice, and it is found before any DataManager has been started again.
    LangManager::ResetForTests();
    EXPECT_EQ(LangManager::GetInstance().Current(), Language::English) << "read from the store before the boot";
    // Reset once more so that the start itself has to bring the language back, instead of finding
    // it set by the check above.
    LangManager::ResetForTests();
    EXPECT_EQ(Restarted().gameData.language, "en");
    EXPECT_EQ(LangManager::GetInstance().Current(), Language::English);
}

// A first start (no saved game) saves the locale's language; a pin stands in for the locale,
// and on a later start pins the run without changing the saved choice.
TEST_F(DataManagerTest, AFirstStartTakesTheLocalesLanguageAndAPinLeavesTheChoiceAlone) {
    {
        // The block ends this environment before the next guard sets up its own; the two must not
        // overlap.
        EnvGuard env({{LangManager::kPinVariable, nullptr}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr},
                      {"LANG", "en_GB.UTF-8"}, {"LANGUAGE", nullptr}});
        Data().Init();
        EXPECT_EQ(Data().gameData.language, "en");
        EXPECT_EQ(StoredRecord().language, "en");
        EXPECT_EQ(LangManager::GetInstance().Current(), Language::English);
    }
    {
        // The store still holds en from the first block. The pin changes the running language to
        // Chinese, while the loaded and the stored choice both stay en.
        EnvGuard env({{LangManager::kPinVariable, "zh"}, {"LANG", "en_GB.UTF-8"}});
        LangManager::ResetForTests();
        EXPECT_EQ(Restarted().gameData.language, "en");
        EXPECT_EQ(LangManager::GetInstance().Current(), Language::Chinese);
        EXPECT_EQ(StoredRecord().language, "en");

        // With the record gone this is a first start again, and now the pin decides what is saved:
        // zh, although LANG is English.
        eng::Prefs::DeleteAll();
        LangManager::ResetForTests();
        EXPECT_EQ(Restarted().gameData.language, "zh") << "a first start under the pin";
    }
}

// Numbers that parse but would break the game: each is clamped into its range, the rest of the
// record is kept, the original text goes aside, one line is logged; a number beyond a double
// makes the text unreadable, which is kept aside and replaced.
TEST_F(DataManagerTest, NumbersOutOfRangeAreClampedAndTheOriginalKept) {
    struct Case {
        const char* member;  // of playerData, or of the record with a leading '.'
        const char* stored;
        // A double for integer members as well, so that one comparison serves the whole table.
        double repaired;
    };
    // Values go to the nearest bound, so Speed -2 becomes 1 and 1e30 becomes 50, while coins may
    // run from -1e9 to 1e9. The range has to be applied before the conversion to int: moistrue is
    // an int, and 1e20 has no int value, yet it must end at 100.
    const Case cases[] = {
        {"Speed", "1e30", 50.0},          {"Speed", "-2", 1.0},          {"Speed", "0", 1.0},
        {"BodyScale", "1e300", 10.0},     {"BodyScale", "0", 0.1},       {"Range", "1e9", 50.0},
        {"Range", "-1", 0.5},             {"extraEx", "-1e30", 1.0},     {"extraEx", "1e30", 100.0},
        {"HP", "1e30", 1e7},              {"HP", "-7", 0.0},             {"maxHP", "99999999999", 1e7},
        {"extraAtkValue", "3000000000", 1e6}, {"extraHp", "-1", 0.0},    {"hpRecovery", "1e7", 1e6},
        {"exValue", "-5", 0.0},           {"moistrue", "1e20", 100.0},   {"hungry", "-1e20", 0.0},
        {"FootNums", "-3", 0.0},          {"UpExValue", "1e12", 1e7},    {"Bld", "-1", 0.0},
        {".coins", "1e15", 1e9},          {".coins", "-1e15", -1e9},     {".bossCount", "-4", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.stored);
        eng::Prefs::DeleteAll();
        const bool isTop = c.member[0] == '.';
        // Skips the dot, so .coins is written into the text as coins.
        const std::string member = isTop ? c.member + 1 : c.member;
        const std::string pair = "\"" + member + "\": " + c.stored;
        // Level 5 stands before the bad member and isShake after it, so both checks together show
        // that the repair loses nothing on either side.
        const std::string text = isTop ? R"({"playerData": {"Level": 5, "modelType": 1}, )" + pair + ", \"isShake\": false}"
                                       : R"({"playerData": {"Level": 5, "modelType": 1, )" + pair + "}, \"isShake\": false}";
        StoreRecord(text);
        LogCapture log;
        const GameData data = Restarted().gameData;
        // Read from the stored text because there a member can be looked up by its name, and it
        // shows at once that the repaired value was saved.
        const nlohmann::json stored = nlohmann::json::parse(Stored());
        const nlohmann::json& holder = isTop ? stored : stored["playerData"];
        EXPECT_DOUBLE_EQ(holder[member].get<double>(), c.repaired);
        EXPECT_EQ(data.playerData.Level, 5) << "the rest of the record is kept";
        EXPECT_FALSE(data.isShake);
        EXPECT_EQ(eng::Prefs::GetString("Json_GameData_Corrupt_1"), text);
        EXPECT_EQ(log.Count("DataManager"), 1);
        // The dot and the space around the name keep HP from matching a line about maxHP.
        EXPECT_EQ(log.Count("." + member + " "), 1) << "the repair line names the member";
    }

    // Beyond a double: the text does not parse, so it is kept and a fresh record begins.
    for (const char* huge : {R"({"playerData": {"Speed": 1e999}, "coins": 50})", R"({"coins": -1e999})"}) {
        SCOPED_TRACE(huge);
        eng::Prefs::DeleteAll();
        StoreRecord(huge);
        LogCapture log;
        const GameData data = Restarted().gameData;
        // The 50 coins of the first text are lost with the rest, since a text that does not parse
        // yields nothing. Compare BodyScale 1e300 above, which still fits a double and is merely
        // clamped to 10.
        EXPECT_EQ(data.coins, 0);
        EXPECT_EQ(data.playerData.Speed, 1.0);
        EXPECT_EQ(data.playerData.monsterUnclock, kFreshUnlock);
        EXPECT_EQ(eng::Prefs::GetString("Json_GameData_Corrupt_1"), huge);
        EXPECT_EQ(log.Count("DataManager"), 1);
    }
}

}  // namespace
