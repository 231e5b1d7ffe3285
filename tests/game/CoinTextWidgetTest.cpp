// A coin label shows the saved coin count and listens for its changes exactly while it is
// enabled: switched off it stops, switched on again it listens once more and catches up.

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/PathData.h"
#include "game/framework/EventManager.h"
#include "game/ui/CoinTextCtrl.h"
#include "tests/fixtures/game/WidgetWorld.h"

namespace {

struct SwitchCase {
    const char* name;
    // Takes the wanted state as a bool, so the test can run the same off and on steps through
    // either switch.
    std::function<void(CoinTextCtrl&, bool)> setOn;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case by name
    // instead of by its raw bytes.
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class CoinTextWidgetTest : public tarsuvo_test::WidgetWorld, public testing::WithParamInterface<SwitchCase> {
protected:
    static std::size_t Listeners() {
        return EventManager::GetInstance().ListenerCount<>(PathData::Event_UpdateCoin);
    }
    static std::string Coins() { return std::to_string(DataManager::GetInstance().GetCoins()); }
};

TEST_P(CoinTextWidgetTest, ListensExactlyWhileEnabledAndCatchesUpWhenEnabledAgain) {
    // Taken before the label exists, so the checks below measure only what this label adds,
    // whoever else listens.
    const std::size_t others = Listeners();
    // The count changes before there is a label, so no event can deliver it; the label has to read
    // it on its own.
    DataManager::GetInstance().UpdateCoins(40);
    eng::GameObject* go = eng::GameObject::Create("coinText", true);
    go->transform()->SetParent(canvas, false);
    auto* text = go->AddComponent<eng::Text>();
    auto* label = go->AddComponent<CoinTextCtrl>();
    EXPECT_EQ(label->coinText.Get(), text);
    EXPECT_EQ(Listeners(), others + 1);  // once, not once more for being created
    EXPECT_EQ(text->text, Coins());

    DataManager::GetInstance().UpdateCoins(5);
    EXPECT_EQ(text->text, Coins());

    GetParam().setOn(*label, false);
    EXPECT_EQ(Listeners(), others);
    // Kept as a copy because the next change must leave the text as it was, even though the saved
    // count moves on.
    const std::string shownWhileOff = text->text;
    DataManager::GetInstance().UpdateCoins(7);
    EXPECT_EQ(text->text, shownWhileOff);

    GetParam().setOn(*label, true);
    EXPECT_EQ(text->text, Coins());  // caught up at once
    // A registration left behind by each round would add up: three leaks would give others + 4
    // here, not others + 1.
    for (int again = 0; again < 3; ++again) {
        GetParam().setOn(*label, false);
        GetParam().setOn(*label, true);
    }
    EXPECT_EQ(Listeners(), others + 1);
    DataManager::GetInstance().UpdateCoins(-12);
    EXPECT_EQ(text->text, Coins());

    // The label is still enabled at this point, so destroying it has to remove the listener
    // without a switch-off first.
    eng::DestroyImmediate(go);
    EXPECT_EQ(Listeners(), others);
    DataManager::GetInstance().UpdateCoins(1);  // nobody left to call
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CoinTextWidgetTest,
    testing::Values(SwitchCase{"PanelHiddenAndShown",
                               [](CoinTextCtrl& c, bool on) { c.gameObject()->SetActive(on); }},
                    SwitchCase{"ComponentDisabledAndEnabled", [](CoinTextCtrl& c, bool on) { c.SetEnabled(on); }}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

}  // namespace
