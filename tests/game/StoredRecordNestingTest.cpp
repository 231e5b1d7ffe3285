// A stored record nested far deeper than any the game writes: read as an unreadable record,
// never walked level by level until the stack runs out.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/prefs/Prefs.h"
#include "game/core/GameAutomation.h"
#include "game/core/JsonDataError.h"
#include "game/core/JsonManager.h"
#include "game/core/PathData.h"

namespace {

using nlohmann::json;

// The brackets balance, so the text is well-formed JSON and only its depth, 100,000 arrays inside
// one object, can get it refused.
std::string DeepRecord() {
    return R"({"playerData": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
}

// Prefs are reached through static calls and so outlive a single test: clearing them on both sides
// keeps earlier values out and the deep record from reaching later tests.
class StoredRecordNestingTest : public testing::Test {
protected:
    StoredRecordNestingTest() { eng::Prefs::DeleteAll(); }
    ~StoredRecordNestingTest() override { eng::Prefs::DeleteAll(); }
};

TEST_F(StoredRecordNestingTest, TheSaveCommandRefusesItWithTheReason) {
    GameAutomation::Register();
    eng::Prefs::SetString(PathData::Json_GameData, DeepRecord());
    const json answer = json::parse(eng::Automation::Commands().Execute({{"cmd", "save"}}));
    // The default of true makes an answer without "ok" fail here too, rather than pass as a
    // refusal.
    EXPECT_EQ(answer.value("ok", true), false) << answer;
    EXPECT_NE(answer.dump().find("nested more than 128 levels"), std::string::npos) << answer;

    // A shallow record under the same key must come back whole, so the refusal hangs on the stored
    // text and does not outlast it.
    eng::Prefs::SetString(PathData::Json_GameData, R"({"coins": 5})");
    EXPECT_EQ(json::parse(eng::Automation::Commands().Execute({{"cmd", "save"}}))["save"], json({{"coins", 5}}));
}

TEST_F(StoredRecordNestingTest, TheRecordParseTakesItForUnreadable) {
    try {
        // Returning at all is the failure; an exception of another type passes the catch below and
        // fails the test as well.
        JsonManager::ParseText(DeepRecord(), "Json_GameData");
        FAIL() << "a record nested 100,000 deep was read";
    } catch (const JsonDataError& e) {
        EXPECT_NE(std::string(e.what()).find("'Json_GameData' is not valid JSON"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nested more than 128 levels"), std::string::npos) << e.what();
    }
}

}  // namespace
