// The HUD's panel about the creature's kind: name, description and one star per level step.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/core/JsonConfigData.h"
#include "game/ui/MonsterMsgCtrl.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/hud/HudWorld.h"

namespace {

using tarsuvo_test::HudWorld;

class MonsterMsgTest : public HudWorld {
protected:
    // If the HUD does not open, panel stays null, and the tests assert on it before use.
    MonsterMsgTest() {
        if (GameView* hud = OpenGameView()) panel = hud->monsterMsgCtrl.Get();
    }
    // Reads each star's own active flag in child order, so the result does not depend on whether
    // the panel itself is shown.
    std::vector<bool> Stars() const {
        std::vector<bool> out;
        eng::Transform* lvs = panel->lvs->transform();
        for (int i = 0; i < lvs->childCount(); ++i) out.push_back(lvs->GetChild(i)->gameObject()->activeSelf());
        return out;
    }
    MonsterMsgCtrl* panel = nullptr;
};

TEST_F(MonsterMsgTest, StartsHiddenAndShowsTheSavedKindWithOneStarPerStep) {
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy()) << "the panel waits for an evolution";

    MonsterData row;
    row.monsterType = MonsterType::Fuzhu;
    row.chineseName = "试验兽";
    row.msg = "只在测试里出现的小兽。";
    row.ex = 10;
    row.upLevel = 3;
    // Replaces the whole table with this one row, which is why the saved kind has to be 0.
    JsonConfigData::SetForTests({row}, {}, {});
    Player().modelType = 0;
    // Five stars against an upLevel of 3 leave two to be hidden, so the test sees both states.
    KeepChildren(panel->lvs->transform(), 5);

    panel->InitMsg();
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
    EXPECT_EQ(panel->nameText->text, "试验兽");
    EXPECT_EQ(panel->msgText->text, "只在测试里出现的小兽。");
    EXPECT_EQ(Stars(), (std::vector<bool>{true, true, true, false, false}));

    panel->HideMsg();
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
}

TEST_F(MonsterMsgTest, EveryKindOfTheRealTableFitsThePanel) {
    ASSERT_NE(panel, nullptr);
    const auto& rows = JsonConfigData::monsterData;
    ASSERT_FALSE(rows.empty());
    // The saved modelType is an index into the table, so counting through the rows visits each
    // kind.
    for (std::size_t kind = 0; kind < rows.size(); ++kind) {
        SCOPED_TRACE(rows[kind].chineseName);
        Player().modelType = static_cast<int>(kind);
        panel->InitMsg();
        const std::vector<bool> stars = Stars();
        // Checked first because with too few stars the count below could never reach upLevel.
        ASSERT_GE(static_cast<int>(stars.size()), rows[kind].upLevel) << "a star for every step";
        EXPECT_EQ(std::count(stars.begin(), stars.end(), true), rows[kind].upLevel);
        // A matching count is not enough: true, false, true has two stars shown but leaves a gap,
        // and fails here.
        EXPECT_TRUE(std::is_partitioned(stars.begin(), stars.end(), [](bool shown) { return shown; }))
            << "the shown stars come first";
        EXPECT_EQ(panel->nameText->text, rows[kind].chineseName);
        EXPECT_EQ(panel->msgText->text, rows[kind].msg);
        // The description stays inside the panel.
        EXPECT_LE(panel->msgText->preferredHeight(), panel->msgText->rectTransform()->rect().height + 0.5f);
        // The half unit of slack keeps small differences in text measurement from failing a name
        // that fits.
        EXPECT_LE(panel->nameText->preferredWidth(), panel->nameText->rectTransform()->rect().width + 0.5f);
    }
}

TEST_F(MonsterMsgTest, ASavedKindOutsideTheTableLeavesTheTextsAsTheyWere) {
    ASSERT_NE(panel, nullptr);
    Player().modelType = 0;
    panel->InitMsg();
    const std::string name = panel->nameText->text;
    // Capturing starts after the valid call, so the single message counted below belongs to the
    // bad index alone.
    tarsuvo_test::LogCapture log;
    // The table's size is the first index past its end, the closest value that must be refused.
    Player().modelType = static_cast<int>(JsonConfigData::monsterData.size());
    panel->InitMsg();
    EXPECT_EQ(panel->nameText->text, name);
    EXPECT_EQ(log.Count("MonsterMsg"), 1);
}

}  // namespace
