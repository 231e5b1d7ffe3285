/*
 * Checks that the game's configuration tables load from their JSON resource, that the shipped
 * numbers keep the relations the game depends on, and that bad text is refused without damage.
 * InitJsonData fills static tables in JsonConfigData, so the fixture resets them around each test,
 * and a temporary asset root stands in for the real resource where a test supplies its own text.
 * The later tests call JsonManager directly: it maps JSON members to record fields by name and
 * reports a wrong type either by throwing or, when given a problem list, by noting it and keeping
 * the default.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "game/core/ConfigError.h"
#include "game/core/GameData.h"
#include "game/core/JsonConfigData.h"
#include "game/core/JsonManager.h"
#include "game/core/PathData.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace {

using tarsuvo_test::TempAssetRoot;

// The tables are static and outlive a test, so they are reset on both sides: before, so that
// nothing from another suite is found here, and after, also when an ASSERT has ended the test
// early.
class JsonConfigTest : public ::testing::Test {
protected:
    JsonConfigTest() { JsonConfigData::ResetForTests(); }
    ~JsonConfigTest() override { JsonConfigData::ResetForTests(); }
};

// ---- the real resource

TEST_F(JsonConfigTest, LoadsTheRealResourceInKindOrder) {
    ASSERT_NO_THROW(JsonConfigData::InitJsonData());
    const auto& monsters = JsonConfigData::monsterData;
    const auto& sundries = JsonConfigData::monsterSundry;
    ASSERT_EQ(monsters.size(), 12u);
    ASSERT_EQ(sundries.size(), 12u);
    ASSERT_EQ(JsonConfigData::propData.size(), 3u);
    // Compares addresses: the accessor must hand out the table itself and not a copy.
    EXPECT_EQ(&JsonConfigData::MonsterData(), &monsters);

    // The position in this list is the enum value of the kind, so its order is part of the check.
    const char* names[] = {"Fuzhu",    "DaXie",    "PingFeng", "DiMianEr", "PaoXiao",   "XiMuWang",
                           "DongHuangTaiYi", "NianShow", "KungPeng", "Zheng", "B_DanKnag", "YingZhao"};
    // The sounds a row may name. A misspelt name in the table would still load as a string, so it
    // is compared with the known constants.
    const std::set<std::string> sounds = {PathData::Sound_Atk_fist, PathData::Sound_Hand, PathData::Sound_ZEat,
                                          PathData::Sound_OpenDoor, PathData::Sound_LightOver,
                                          PathData::Sound_FireFire};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(names[i]);
        const auto& row = monsters[static_cast<std::size_t>(i)];
        // Row i has to describe kind i, because other code uses the kind's number as an index into
        // the table, as the creature panel does with modelType.
        EXPECT_EQ(static_cast<int>(row.monsterType), i);
        EXPECT_EQ(row.name, names[i]);
        // Chinese text: UTF-8 multi-byte, never the ASCII code name.
        ASSERT_FALSE(row.chineseName.empty());
        // In UTF-8 a lead byte from 0xE0 up begins a sequence of three or four bytes, as Chinese
        // characters need, while ASCII stays below 0x80. The cast matters: where char is signed,
        // such a byte is negative and would fail the comparison.
        EXPECT_GE(static_cast<unsigned char>(row.chineseName[0]), 0xE0);
        // Counts bytes and not characters: twelve bytes are four Chinese characters of three bytes
        // each.
        EXPECT_GE(row.msg.size(), 12u);
        EXPECT_GE(static_cast<unsigned char>(row.msg[0]), 0xE0);
        EXPECT_FALSE(row.icon.empty());

        const auto& sundry = sundries[static_cast<std::size_t>(i)];
        EXPECT_EQ(static_cast<int>(sundry.monsterType), i);
        // One number each for x, y and z.
        EXPECT_EQ(sundry.chosePos.size(), 3u);
        EXPECT_EQ(sundry.cameraPos.size(), 3u);
        EXPECT_TRUE(sounds.count(sundry.atkSound)) << sundry.atkSound;
        EXPECT_TRUE(sounds.count(sundry.dieSound)) << sundry.dieSound;
    }

    std::set<std::string> props;
    for (const auto& p : JsonConfigData::propData) {
        props.insert(p.name);
        EXPECT_GT(p.waitTime, 0.0);
        // An empty name fails here too, since index 0 of an empty std::string reads as a zero
        // character.
        EXPECT_GE(static_cast<unsigned char>(p.chineseName[0]), 0xE0);
    }
    // Comparing sets leaves the order of the rows open. Together with the size of 3 asserted
    // above, it also rules out a name that appears twice.
    EXPECT_EQ(props, (std::set<std::string>{"D_Berry_Tree", "C_Coconut", "D_BirdsNest"}));
}

// What the enemies and the player's growth rely on in the table's numbers.
TEST_F(JsonConfigTest, RealTableKeepsItsBalanceRules) {
    JsonConfigData::InitJsonData();
    const auto& m = JsonConfigData::monsterData;
    ASSERT_EQ(m.size(), 12u);
    for (std::size_t i = 0; i < m.size(); ++i) {
        SCOPED_TRACE(m[i].name);
        EXPECT_GT(m[i].ex, 0);
        EXPECT_GT(m[i].upLevel, 0);
        // Strictly greater: with equal distances there would be no room between reaching the
        // player and losing sight of him.
        EXPECT_GT(m[i].alertScope, m[i].atkDis) << "an enemy in Atk goes idle once the player is alertScope away";
        // The first row has no predecessor, and with an unsigned index i - 1 would wrap round to a
        // huge number.
        if (i == 0) continue;
        // Health, attack and experience must rise strictly from kind to kind, while the run speed
        // may stay level between neighbours.
        EXPECT_GT(m[i].hp, m[i - 1].hp);
        EXPECT_GT(m[i].atkValue, m[i - 1].atkValue);
        EXPECT_GT(m[i].ex, m[i - 1].ex);
        EXPECT_GE(m[i].runSpeed, m[i - 1].runSpeed);
    }
    // Rows 0 and 1 also serve the people in the spawn areas, whose machines lack Hurt: the
    // weakest player bite (kind 0's attack + the minimum bonus 1 + 20) must kill them outright.
    const int weakestBite = m[0].atkValue + 1 + 20;
    // With an attack value of 10, for example, the weakest bite would be 31, and neither row could
    // have more than 31 health.
    EXPECT_LE(m[0].hp, weakestBite);
    EXPECT_LE(m[1].hp, weakestBite);
    // Melee, gun and fire people use row 1 and have no Escape state.
    EXPECT_EQ(m[1].combatMode, CombatMode::Initiative);
}

// ---- failures of the resource

TEST_F(JsonConfigTest, RaisesWhenTheResourceCannotServe) {
    // Each fragment is a named table without the surrounding braces, so a case can join the good
    // ones with commas and leave out or replace the one under test.
    const std::string monsters = R"("MonsterData": [{"monsterType": 0, "name": "Fuzhu"}])";
    const std::string props = R"("PropData": [{"propType": 0, "name": "D_Berry_Tree"}])";
    const std::string sundries = R"("MonsterSundry": [{"monsterType": 0, "cameraPos": [0, 1, -3]}])";
    struct Case {
        const char* label;
        // False leaves the temporary root empty, and text is then not used.
        bool writeFile;
        std::string text;
        const char* messagePart;
    };
    const Case cases[] = {
        {"missing resource", false, "", "no text resource at 'Data/GameSystemData'"},
        {"not JSON", true, "{\"MonsterData\": [", "is not valid JSON"},
        {"root not an object", true, "[1, 2]", "is not a JSON object"},
        {"no MonsterData", true, "{" + props + "," + sundries + "}", "has no table \"MonsterData\""},
        {"no PropData", true, "{" + monsters + "," + sundries + "}", "has no table \"PropData\""},
        {"no MonsterSundry", true, "{" + monsters + "," + props + "}", "has no table \"MonsterSundry\""},
        {"table not an array", true, "{\"MonsterData\": {}, " + props + "," + sundries + "}", "is not an array"},
        {"row not an object", true, "{\"MonsterData\": [3], " + props + "," + sundries + "}",
         "MonsterData[0] is not an object"},
        {"member of the wrong type", true,
         "{\"MonsterData\": [{\"hp\": \"strong\"}], " + props + "," + sundries + "}",
         "MonsterData[0].hp: expected an integer, found string"},
    };
    // A good load first: a failed one must leave these tables as they were.
    JsonConfigData::InitJsonData();
    // A copy, not a reference: a reference would follow the table and compare equal to it whatever
    // a failed load had done.
    const auto before = JsonConfigData::monsterData;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Takes the place of the real assets until the end of this pass, so the good load has to
        // come before the loop. A fresh root per case keeps the file of one case from serving the
        // next.
        TempAssetRoot root;
        if (c.writeFile) root.Write("Data/GameSystemData.json", c.text);
        try {
            JsonConfigData::InitJsonData();
            // Reached only when the load did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "no ConfigError";
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("JsonConfigData:"), std::string::npos) << e.what();
        }
        // A load that filled the tables while still reading would fail here; the new contents may
        // replace the old ones only once the whole resource has been accepted.
        EXPECT_EQ(JsonConfigData::monsterData, before);
    }
}

// A number of the table that parses but would break the game is the same configuration error
// as a malformed table: the boot stops with its message, and the tables stay as they were.
TEST_F(JsonConfigTest, NumberOutOfItsRangeIsAConfigurationError) {
    struct Case {
        const char* table;
        const char* member;
        const char* value;
        const char* messagePart;
    };
    // The values sit beyond a limit in different ways: 5000000000 does not fit a 32-bit integer,
    // whose maximum is 2147483647; 12 and 3 are one past the last kind and the last prop; and
    // 1e999 is too large for a double, so the parser itself refuses it. For lists the message also
    // gives the index of the bad entry.
    const Case cases[] = {
        {"MonsterData", "walkSpeed", "1e30", "MonsterData[0].walkSpeed: 1e+30 is out of range"},
        {"MonsterData", "runSpeed", "-1", "MonsterData[0].runSpeed: -1"},
        {"MonsterData", "atkDis", "0", "MonsterData[0].atkDis: 0"},
        {"MonsterData", "alertScope", "1e300", "MonsterData[0].alertScope"},
        {"MonsterData", "hp", "0", "MonsterData[0].hp: 0"},
        {"MonsterData", "ex", "0", "MonsterData[0].ex: 0"},
        {"MonsterData", "atkValue", "5000000000", "MonsterData[0].atkValue"},
        {"MonsterData", "upLevel", "-1", "MonsterData[0].upLevel"},
        {"MonsterData", "monsterType", "12", "MonsterData[0].monsterType: 12 is no value"},
        {"MonsterData", "combatMode", "-1", "MonsterData[0].combatMode: -1 is no value"},
        {"PropData", "waitTime", "1e9", "PropData[0].waitTime"},
        {"PropData", "moistrue", "101", "PropData[0].moistrue"},
        {"PropData", "propType", "3", "PropData[0].propType: 3 is no value"},
        {"MonsterSundry", "cameraPos", "[0, 1e30, 0]", "MonsterSundry[0].cameraPos[1]"},
        {"MonsterSundry", "chosePos", "[0, 0, -5000]", "MonsterSundry[0].chosePos[2]"},
        {"MonsterData", "walkSpeed", "1e999", "is not valid JSON"},
    };
    JsonConfigData::InitJsonData();
    const auto before = JsonConfigData::monsterData;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.member + " " + c.value);
        // The three rows are good but lack their closing brace, so that one more member can be
        // added to one of them. Their values are within range, which leaves the added member as
        // the sole thing wrong.
        std::string monster = R"({"monsterType": 0, "name": "Fuzhu", "ex": 100, "hp": 20, "atkDis": 2, "walkSpeed": 2)";
        std::string prop = R"({"propType": 0, "name": "D_Berry_Tree", "waitTime": 2)";
        std::string sundry = R"({"monsterType": 0, "cameraPos": [0, 1, -3])";
        // A reference, so that the addition below changes the chosen row itself. One side of each
        // comparison is a std::string, so the texts are compared and not the pointers.
        std::string& row = c.table == std::string("MonsterData") ? monster : c.table == std::string("PropData") ? prop : sundry;
        // The member may already be in the row: for hp the text holds "hp": 20 and later "hp": 0.
        // The parser keeps the last one, so the bad value wins, and the expected message confirms
        // it.
        row += std::string(", \"") + c.member + "\": " + c.value;
        const std::string text = "{\"MonsterData\": [" + monster + "}], \"PropData\": [" + prop +
                                 "}], \"MonsterSundry\": [" + sundry + "}]}";
        TempAssetRoot root;
        root.Write("Data/GameSystemData.json", text);
        try {
            JsonConfigData::InitJsonData();
            ADD_FAILURE() << "no ConfigError for " << text;
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
        EXPECT_EQ(JsonConfigData::monsterData, before);
    }
}

TEST_F(JsonConfigTest, SmallTableLoadsWithAWarning) {
    TempAssetRoot root;
    // Two kinds instead of twelve, an empty table, missing members and an unknown table named
    // Other: none of these stops the load.
    root.Write("Data/GameSystemData.json",
               R"({"MonsterData": [{"monsterType": 0, "ex": 100, "upLevel": 5}, {"monsterType": 1, "ex": 300}],
                   "PropData": [], "MonsterSundry": [{"monsterType": 0}, {"monsterType": 1}], "Other": 5})");
    // Has to exist before the load, since it can only count what is logged during its lifetime.
    tarsuvo_test::LogCapture log;
    JsonConfigData::InitJsonData();
    ASSERT_EQ(JsonConfigData::monsterData.size(), 2u);
    EXPECT_EQ(JsonConfigData::monsterData[1].ex, 300);
    EXPECT_TRUE(JsonConfigData::propData.empty());
    EXPECT_EQ(log.Count("not one per kind"), 2);
}

// ---- mapping rules

TEST(JsonManager, MapsByNameIgnoringExtrasAndKeepingDefaults) {
    const auto row = JsonManager::FromJsonText<MonsterData>(
        R"({"name": "Zheng", "hp": 5, "atkDis": 3, "monsterType": 9, "combatMode": 2, "wings": true,
            "nested": {"a": [1, 2]}})",
        "row");
    // Starts from a default record and sets just the members in the text. The final comparison
    // therefore also proves that the other fields kept their defaults and that wings and nested
    // left no trace.
    MonsterData expected;
    expected.name = "Zheng";
    expected.hp = 5;
    expected.atkDis = 3.0;  // an integer is a fine double
    expected.monsterType = MonsterType::Zheng;
    expected.combatMode = CombatMode::Initiative;
    EXPECT_EQ(row, expected);
}

TEST(JsonManager, WrongTypesAreBadInput) {
    struct Case {
        const char* text;
        // The path expected behind the record's name, with a dot for each level, such as
        // playerData.Speed.
        const char* member;
    };
    // Each text has one bad member and a good bossCount of 2, which shows later whether loading
    // went on past the problem. Nothing is converted on the quiet: 3.9 is not cut to 3, and 1 does
    // not count as true.
    const Case cases[] = {
        {R"({"coins": "lots", "bossCount": 2})", "coins"},
        {R"({"coins": null, "bossCount": 2})", "coins"},
        {R"({"coins": 3.9, "bossCount": 2})", "coins"},
        {R"({"isShake": 1, "bossCount": 2})", "isShake"},
        {R"({"playerData": [1], "bossCount": 2})", "playerData"},
        {R"({"playerData": {"Speed": "fast"}, "bossCount": 2})", "playerData.Speed"},
        {R"({"playerData": {"monsterUnclock": [true, 0]}, "bossCount": 2})", "playerData.monsterUnclock"},
        {R"({"playerData": {"modelType": "Fuzhu"}, "bossCount": 2})", "playerData.modelType"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Without a problem list the first wrong type throws.
            JsonManager::FromJsonText<GameData>(c.text, "Json_GameData");
            ADD_FAILURE() << "no JsonDataError";
        } catch (const JsonDataError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("Json_GameData.") + c.member), std::string::npos)
                << e.what();
        }
        // With a problem list the member keeps its default and the rest still loads.
        JsonManager::Problems problems;
        const auto data = JsonManager::FromJsonText<GameData>(c.text, "Json_GameData", &problems);
        // A bad entry in a list counts as one problem of the whole list: for [true, 0] the path
        // stops at monsterUnclock, and the leading true is dropped with the rest.
        EXPECT_EQ(problems.size(), 1u);
        EXPECT_EQ(data.bossCount, 2);
        EXPECT_EQ(data.coins, 0);
        EXPECT_TRUE(data.isShake);
        // Also covers the nested cases: a bad Speed or modelType leaves the whole player record
        // equal to a default one.
        EXPECT_EQ(data.playerData, PlayerData{});
    }
}

TEST(JsonManager, WholeNumbersWrittenAsDoublesLoadIntoIntegers) {
    // A double goes into an integer or an enum if it has no fractional part, so 30.0 becomes 30,
    // in contrast to the 3.9 refused above.
    const auto row = JsonManager::FromJsonText<PropData>(R"({"hp": 30.0, "propType": 2.0})", "row");
    EXPECT_EQ(row.hp, 30);
    EXPECT_EQ(row.propType, PropType::D_BirdsNest);
}

TEST(JsonManager, SaveThenLoadGivesAnEqualRecord) {
    // The preferences are a store shared between tests, so it is emptied here and again at the
    // end.
    eng::Prefs::DeleteAll();
    GameData saved;
    saved.coins = -40;
    saved.isPlayMusic = false;
    saved.bossCount = 3;
    // Neither 1.3 nor 1.1 has an exact binary form. The record compares equal after loading only
    // if the text was written with enough digits to bring back the same double.
    saved.playerData.Speed = 1.3;
    saved.playerData.extraEx = 1.1;
    saved.playerData.modelType = 7;
    saved.playerData.monsterUnclock = {true, false, true};
    JsonManager::SaveJson(saved, "JsonManagerTest");
    EXPECT_FALSE(eng::Prefs::GetString("JsonManagerTest").empty());

    GameData loaded;
    loaded.coins = 999;  // replaced, not merged
    JsonManager::LoadJsonData(loaded, "JsonManagerTest");
    EXPECT_EQ(loaded, saved);
    // Loading replaces the whole object: what the text lacks goes back to its default.
    eng::Prefs::SetString("JsonManagerTest", R"({"bossCount": 1})");
    JsonManager::LoadJsonData(loaded, "JsonManagerTest");
    EXPECT_EQ(loaded.coins, 0);
    EXPECT_TRUE(loaded.playerData.monsterUnclock.empty());

    // A second type of record, with an enum and lists of doubles. It is saved under the key that
    // held the game data, so the save must replace the old text.
    MonsterSundry sundry;
    sundry.monsterType = MonsterType::KungPeng;
    sundry.chosePos = {0, -1.7, 4.92};
    sundry.cameraPos = {0, 2.12, -8.8};
    sundry.atkSound = "atk_fist";
    JsonManager::SaveJson(sundry, "JsonManagerTest");
    MonsterSundry back;
    JsonManager::LoadJsonData(back, "JsonManagerTest");
    EXPECT_EQ(back, sundry);
    eng::Prefs::DeleteAll();
}

}  // namespace
