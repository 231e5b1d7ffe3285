// The buff cards after a level-up: three different buffs dealt, every click ignored (and
// silent) while they turn over, one card or all three for a video, each stored in the saved
// game, and the summary after.

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Sprite.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/ui/BuffCardCtrl.h"
#include "game/ui/BuffView.h"
#include "game/ui/UpgradeView.h"
#include "tests/game/BuffShopWorld.h"

namespace {

// The expected face and effect of one buff. The tests hold the dealt cards and the saved record
// against these rows rather than against the game's own values, so a changed text, icon path or
// amount has to be changed here as well.
struct Card {
    BuffType type;
    const char* icon;
    const char* name;
    const char* msg;
    double gain;  // what taking it adds to its field of the saved record
};
// The rows must stand in the numeric order of BuffType, because CardOf uses the enum value as an
// index. Ex must also stay last: the first test reads back() as the face its loop leaves behind.
const std::vector<Card> kCards = {
    {BuffType::HP, "Icon/buff_5", "生命值", "永久增加生命值20点", 20},
    {BuffType::Atk, "Icon/buff_1", "攻击力", "永久增加攻击力5点", 5},
    {BuffType::Speed, "Icon/buff_2", "移动速度", "永久增加10%移动速度", 0.1},
    {BuffType::Defense, "Icon/buff_4", "防御力", "永久增加防御力5点", 5},
    {BuffType::HPRecovery, "Icon/buff_6", "每秒回血", "永久增加每秒血量恢复1点/s", 1},
    {BuffType::Ex, "Icon/buff_3", "进化速度", "永久增加10%获取经验值的速度", 0.1},
};
// There is no bounds check, so a type has to lie within the six rows; the tests pass only dealt or
// listed types.
const Card& CardOf(BuffType type) { return kCards[static_cast<std::size_t>(type)]; }

// The field of the saved record a buff raises.
double Field(const PlayerData& p, BuffType type) {
    // Everything comes back as a double, so that whole gains such as 20 and fractions such as 0.1
    // go through the same comparison in ExpectTaken.
    switch (type) {
    case BuffType::HP: return p.extraHp;
    case BuffType::Atk: return p.extraAtkValue;
    case BuffType::Speed: return p.Speed;
    case BuffType::Defense: return p.extraDefense;
    case BuffType::HPRecovery: return p.hpRecovery;
    case BuffType::Ex: return p.extraEx;
    }
    return 0;
}

class BuffViewTest : public tarsuvo_test::BuffShopWorld {
protected:
    // Opening already deals: the view that comes back has its three types before any call to
    // InitCards. The pointer can be null, so each test asserts it first.
    BuffView* OpenCards() { return Open<BuffView>(PathData::View_BuffView); }

    // Child i of the group is card i, in the same order as view->types, so Face(view, i) should
    // show types[i].
    static BuffCardCtrl* Face(BuffView* view, int i) {
        return view->cardGroup->GetChild(i)->gameObject()->GetComponent<BuffCardCtrl>();
    }
    // A failed ASSERT leaves only this helper, not the calling test. It is here to keep a missing
    // card or sprite from being dereferenced in the lines after it.
    static void ExpectFace(BuffCardCtrl* face, const Card& card) {
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->cardName->text, card.name);
        EXPECT_EQ(face->msg->text, card.msg);
        ASSERT_TRUE(face->icon->sprite) << card.name;
        EXPECT_EQ(face->icon->sprite->path, card.icon);
    }
    // Every buff field as before, but those of `taken` raised once each.
    static void ExpectTaken(const PlayerData& before, const std::vector<BuffType>& taken) {
        // Going through all six rows also catches a buff raised by mistake. With HP and Atk taken,
        // HP is expected 20 higher, Atk 5 higher and the other four unchanged. The tolerance is
        // for the gains of 0.1, which a double cannot hold exactly.
        for (const Card& card : kCards) {
            double expected = Field(before, card.type);
            for (BuffType t : taken) expected += t == card.type ? card.gain : 0;
            EXPECT_NEAR(Field(Saved(), card.type), expected, 1e-9) << card.name;
        }
    }
    // Waits out the opening and the turn-over.
    void WaitForTheCards(double since) { RunUntilAt(since, 1.3); }
};

TEST_F(BuffViewTest, EachBuffHasItsIconNameAndDescriptionAndAnUnknownValueChangesNothing) {
    BuffView* view = OpenCards();
    ASSERT_NE(view, nullptr);
    BuffCardCtrl* face = Face(view, 0);
    for (const Card& card : kCards) {
        SCOPED_TRACE(card.name);
        face->InitCard(card.type);
        ExpectFace(face, card);
    }
    // The values just below and just above the indexes 0 to 5. The face must keep what the loop
    // showed last, which is the last row of kCards.
    for (int outside : {-1, 6}) {
        face->InitCard(static_cast<BuffType>(outside));
        ExpectFace(face, kCards.back());
    }
}

TEST_F(BuffViewTest, EveryDealIsThreeDifferentBuffsOnTheCardsInOrderAndEachOfTheSixTurnsUp) {
    BuffView* view = OpenCards();
    ASSERT_NE(view, nullptr);
    std::set<BuffType> seen;
    // Three of six buffs are dealt, so with an even draw a given buff misses one deal in two, and
    // missing all 200 has a chance of 1 in 2 to the 200th. A buff not seen by then is one the deal
    // cannot reach.
    for (int deal = 0; deal < 200; ++deal) {
        // Deal 0 is the one made by the opening and is checked as it stands; the other 199 come
        // from InitCards on the same view.
        if (deal > 0) view->InitCards();
        ASSERT_EQ(view->types.size(), 3u);
        // The set drops repeats, so a size of 3 proves the three types differ.
        const std::set<BuffType> distinct(view->types.begin(), view->types.end());
        ASSERT_EQ(distinct.size(), 3u) << "deal " << deal;
        for (int i = 0; i < 3; ++i) ExpectFace(Face(view, i), CardOf(view->types[static_cast<std::size_t>(i)]));
        seen.insert(distinct.begin(), distinct.end());
    }
    EXPECT_EQ(seen.size(), kCards.size());
}

TEST_F(BuffViewTest, ClicksWhileTheCardsTurnOverDoNothingAndAreSilentThenACardIsTaken) {
    // A copy, not a reference: Saved() changes when a card is taken, and the comparison needs the
    // record from before.
    const PlayerData before = Saved();
    BuffView* view = OpenCards();
    ASSERT_NE(view, nullptr);
    const double opened = RealNow();
    eng::GameObject* dialog = view->view.Get();
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(view->cardGroup->GetChild(i)->localScale().x, 0.f) << "dealt face down";
    EXPECT_FALSE(view->btnGroup->activeSelf());

    // Straight to the buttons while the touches are blocked, and through the event system
    // once the opening has let them through again.
    for (double at : {0.05, 0.45, 0.75, 0.98, 1.05}) {
        RunUntilAt(opened, at);
        SCOPED_TRACE(testing::Message() << at << " s after opening");
        ASSERT_EQ(Ui().GetView<BuffView>(PathData::View_BuffView), view);
        for (const char* card : {"cardGroup/card_1", "cardGroup/card_2", "cardGroup/card_3"}) Click(dialog, card);
        Click(dialog, "btnGroup/getAllBtn");
        if (at > 1.0) {
            EXPECT_TRUE(Tap("card_3")) << "the tap itself goes through";
        }
        EXPECT_EQ(Saved(), before);
        EXPECT_EQ(ads->videos, 0);
    }
    Frames(3);
    EXPECT_EQ(Playing(PathData::Sound_Click), 0) << "not even the click sound";

    WaitForTheCards(opened);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(view->cardGroup->GetChild(i)->localScale().x, 1.f);
    EXPECT_TRUE(view->btnGroup->activeSelf());
    // Read before the tap, because taking a card closes the view.
    const BuffType second = view->types[1];
    ASSERT_TRUE(Tap("card_2"));
    ExpectTaken(before, {second});
    EXPECT_EQ(Ui().GetView<BuffView>(PathData::View_BuffView), nullptr);
    EXPECT_NE(WaitFor<UpgradeView>(PathData::View_UpgradeView), nullptr);
    // One sound for the accepted tap alone; the 20 direct clicks and the one tap before it must
    // not have added any.
    EXPECT_EQ(Playing(PathData::Sound_Click), 1);
}

TEST_F(BuffViewTest, TheVideoTakesAllThreeOnceAndOpensOneSummary) {
    const PlayerData before = Saved();
    BuffView* view = OpenCards();
    ASSERT_NE(view, nullptr);
    WaitForTheCards(RealNow());
    // A copy, since the list belongs to a view that the tap closes.
    const std::vector<BuffType> dealt = view->types;
    ASSERT_TRUE(Tap("getAllBtn"));
    EXPECT_EQ(ads->videos, 1);
    ExpectTaken(before, dealt);

    // A late second video or card finds the cards already taken.
    view->GetBuff(dealt);
    Click(view->view.Get(), "cardGroup/card_1");
    ExpectTaken(before, dealt);
    RunFor(0.5);
    EXPECT_NE(Ui().GetView<UpgradeView>(PathData::View_UpgradeView), nullptr);
    // GetView returns a single view, so a second summary lying over the first would only show in
    // the count of objects.
    EXPECT_EQ(Named(PathData::View_UpgradeView).size(), 1u);
    EXPECT_EQ(Named(PathData::View_BuffView).size(), 0u) << "closed and gone";
}

TEST_F(BuffViewTest, TheDefenceCardAddsFiveAndTheSummaryOneMore) {
    ASSERT_EQ(Saved().extraDefense, 0);
    BuffView* view = OpenCards();
    ASSERT_NE(view, nullptr);
    WaitForTheCards(RealNow());
    // Replaces the random deal with a known buff. The face still shows what was dealt, but the tap
    // takes what stands in types[0].
    view->types[0] = BuffType::Defense;
    ASSERT_TRUE(Tap("card_1"));
    EXPECT_EQ(Saved().extraDefense, 5);
    UpgradeView* summary = WaitFor<UpgradeView>(PathData::View_UpgradeView);
    ASSERT_NE(summary, nullptr);
    // The card brought 0 to 5; opening the summary adds the level's own point, which makes 6.
    EXPECT_EQ(Saved().extraDefense, 6);
    EXPECT_FLOAT_EQ(player->defense, 11.f);
    EXPECT_EQ(TextOf(summary->defense.Get(), "new"), "11");
}

TEST_F(BuffViewTest, TheSummaryShowsWhatTheCardsAddToTheHealthRegainedEachSecond) {
    const struct {
        BuffType taken;
        const char *oldText, *newText, *extraText;
    } cases[] = {
        {BuffType::HPRecovery, "2", "3", "+1"},
        {BuffType::Atk, "2", "2", "+0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CardOf(c.taken).name);
        // Set anew in each round, because the first one leaves the value at 3 and the second
        // expects to start from 2 again.
        Saved().hpRecovery = 2;
        BuffView* view = OpenCards();
        ASSERT_NE(view, nullptr);
        WaitForTheCards(RealNow());
        view->types[0] = c.taken;
        ASSERT_TRUE(Tap("card_1"));
        UpgradeView* summary = WaitFor<UpgradeView>(PathData::View_UpgradeView);
        ASSERT_NE(summary, nullptr);
        ASSERT_TRUE(summary->hpRecovery);
        EXPECT_EQ(TextOf(summary->hpRecovery.Get(), "caption"), "每秒回血");
        EXPECT_EQ(TextOf(summary->hpRecovery.Get(), "old"), c.oldText);
        EXPECT_EQ(TextOf(summary->hpRecovery.Get(), "new"), c.newText);
        EXPECT_EQ(TextOf(summary->hpRecovery.Get(), "extra"), c.extraText);
        RunFor(0.3);
        ASSERT_TRUE(Tap("closeBtn"));
        // Lets the summary finish closing before the next round opens its cards.
        RunFor(0.3);
    }
}

TEST_F(BuffViewTest, ALevelUpDealsTheCardsASecondLaterAndTheSummaryHandsTheWorldBack) {
    ASSERT_TRUE(Manager().CheckGameState(GameState::Play));
    // Just the experience that takes the creature from level 1 to level 2.
    player->UpdateExp(kEx0);
    ASSERT_EQ(Saved().Level, 2);
    RunFor(0.9);
    EXPECT_EQ(Ui().GetView<BuffView>(PathData::View_BuffView), nullptr) << "one second after the level rose";
    BuffView* view = WaitFor<BuffView>(PathData::View_BuffView);
    ASSERT_NE(view, nullptr);
    // The world stands still from here on, yet the cards must still turn over, so their animation
    // cannot depend on the time scale.
    EXPECT_TRUE(Manager().CheckGameState(GameState::Stop));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.f);

    WaitForTheCards(RealNow());
    ASSERT_TRUE(Tap("card_1")) << "the level-up's block on the touches is lifted";
    UpgradeView* summary = WaitFor<UpgradeView>(PathData::View_UpgradeView);
    ASSERT_NE(summary, nullptr);
    // Taking the card does not resume the game; only closing the summary does.
    EXPECT_TRUE(Manager().CheckGameState(GameState::Stop));
    EXPECT_EQ(TextOf(summary->lv->gameObject(), "old"), "1");
    EXPECT_EQ(TextOf(summary->lv->gameObject(), "new"), "2");

    RunFor(0.3);  // the cards' closing blocks the touches for 0.25 s
    ASSERT_TRUE(Tap("closeBtn"));
    EXPECT_TRUE(Manager().CheckGameState(GameState::Play));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
    RunFor(0.3);
    EXPECT_EQ(Named(PathData::View_UpgradeView).size(), 0u);
    EXPECT_TRUE(Ui().viewDic.empty());
}

// ---- a death overtaking the cards

// When the creature dies and what brings it back; whether the level's cards come then.
struct Defeat {
    // Also the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* what;
    bool isCardsUp;           // dies with the cards on screen, else in the second before them
    const char* comeback;     // the result screen's button
    bool isDealtAgain;        // the level is still there after both ways back
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Defeat; without
// it a failure would print the raw bytes of the struct.
void PrintTo(const Defeat& defeat, std::ostream* out) { *out << defeat.what; }

class BuffDefeatTest : public tarsuvo_test::BuffShopWorld, public ::testing::WithParamInterface<Defeat> {};

TEST_P(BuffDefeatTest, TheDefeatScreenStandsAloneAndTheCardsComeWhenTheLevelIsStillThere) {
    const Defeat& c = GetParam();
    // The HUD is opened first because the check on the open views expects it under the result
    // screen.
    ASSERT_NE(ShowHud(), nullptr);
    player->UpdateExp(kEx0);
    ASSERT_EQ(Saved().Level, 2);
    if (c.isCardsUp) {
        ASSERT_NE(WaitFor<BuffView>(PathData::View_BuffView), nullptr);
        RunFor(1.3);
    } else {
        // Half way through the second between the level-up and its cards.
        RunFor(0.5);
    }
    player->SetHP(-Saved().HP, false);
    ASSERT_EQ(player->playerState, States::Die);

    bool areCardsSeen = false;   // after the death, for one that came before them
    ASSERT_TRUE(RunUntil([&] {
        // The flag stays set once raised, so cards that open and close again before the result
        // screen are caught too. Where the cards were already up they are not counted, as they may
        // still be there just after the death.
        areCardsSeen = areCardsSeen || (!c.isCardsUp && Ui().GetView<BuffView>(PathData::View_BuffView));
        return Ui().GetView<BaseView>(PathData::View_ResultView) != nullptr;
    }));
    EXPECT_FALSE(areCardsSeen) << "the cards of a dead creature never open";
    RunFor(1.1);   // the result screen's opening
    EXPECT_FALSE(Ui().IsViewOpenOrLoading(PathData::View_BuffView));
    EXPECT_TRUE(Named(PathData::View_BuffView).empty()) << "no card view left on screen";
    std::set<std::string> open;
    for (const auto& entry : Ui().viewDic) open.insert(entry.first);
    EXPECT_EQ(open, (std::set<std::string>{PathData::View_GameView, PathData::View_ResultView}))
        << "the defeat screen over the HUD, nothing else";
    EXPECT_TRUE(Manager().CheckGameState(GameState::Finsh));
    EXPECT_TRUE(IsInputOn());
    // The level whose cards were not taken is remembered through the defeat. It is what brings the
    // deal after the comeback, and it is back at 0 once that deal has been made.
    EXPECT_EQ(Ui().owedBuffLevel, 2);

    ASSERT_TRUE(Tap(c.comeback));
    EXPECT_TRUE(Manager().CheckGameState(GameState::Play));
    RunFor(0.9);
    EXPECT_FALSE(Ui().IsViewOpenOrLoading(PathData::View_BuffView)) << "not at once";
    // Together 1.9 s after the comeback, well past the second that the cards wait.
    RunFor(1.0);
    BuffView* cards = Ui().GetView<BuffView>(PathData::View_BuffView);
    EXPECT_EQ(cards != nullptr, c.isDealtAgain);
    if (cards) {
        EXPECT_EQ(cards->types.size(), 3u);
        EXPECT_TRUE(Manager().CheckGameState(GameState::Stop));
    }
    EXPECT_EQ(Ui().owedBuffLevel, 0);
    // Long enough for a second deal to show up, if the debt were paid twice.
    RunFor(3.0);
    EXPECT_EQ(Named(PathData::View_BuffView).size(), c.isDealtAgain ? 1u : 0u) << "dealt once";
}

INSTANTIATE_TEST_SUITE_P(
    Deaths, BuffDefeatTest,
    ::testing::Values(Defeat{"beforeTheCardsThenRestart", false, "restartBtn", true},
                      Defeat{"withTheCardsUpThenRestart", true, "restartBtn", true},
                      Defeat{"beforeTheCardsThenVideoRevival", false, "rebornBtn", true}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
