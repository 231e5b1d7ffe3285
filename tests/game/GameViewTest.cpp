// The HUD: evolution segments and the evolve/devour buttons, the bars and their captions
// (health on a real-time tween), the level, and the gene reward of a watched video.

#include <cmath>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/JsonConfigData.h"
#include "game/ui/GameView.h"
#include "tests/fixtures/hud/HudWorld.h"

namespace {

using tarsuvo_test::HudWorld;

// Opens the HUD on player data set by the tests and reads its widgets back: segment fills,
// buttons, bar fills, captions, toasts and flying icons. Player data is shared state that the view
// reads when it opens, so the tests write it first. Later direct writes reach the widgets through
// UpdateExGroup or SetExGroup, while changes made through DataManager's update methods arrive by
// themselves. Health and the video reward take real time, so those tests check just before and
// just after the expected moment.
MonsterData Kind(int index, int ex, int upLevel) {
    MonsterData row;
    row.monsterType = static_cast<MonsterType>(index);
    row.name = "Kind" + std::to_string(index);
    row.chineseName = "第" + std::to_string(index) + "种";
    row.ex = ex;
    row.upLevel = upLevel;
    return row;
}

// Kind 0 has three level steps of 100 experience; kind 1 has steps worth nothing; kind 2 is
// the last kind. The HUD shows five segments.
class GameViewSegmentsTest : public HudWorld {
protected:
    static constexpr int kSegments = 5;

    // Installed before a view opens, because the segment row is laid out from these tables.
    GameViewSegmentsTest() { JsonConfigData::SetForTests({Kind(0, 100, 3), Kind(1, 0, 3), Kind(2, 200, 3)}, {}, {}); }

    // Kind and experience are written before opening, since the first layout depends on both. The
    // callback cuts the row to kSegments children, which lets the tests index segments 0 to 4.
    GameView* Open(int kind, int exValue) {
        Player().modelType = kind;
        Player().exValue = exValue;
        return OpenGameView([](GameView* view) { KeepChildren(view->exGroup->transform(), kSegments); });
    }
    static std::vector<bool> Shown(GameView* view) {
        std::vector<bool> out;
        eng::Transform* group = view->exGroup->transform();
        // Uses activeSelf, so the answer is about the segment's own switch and not about whether
        // its parents are visible.
        for (int i = 0; i < group->childCount(); ++i) out.push_back(group->GetChild(i)->gameObject()->activeSelf());
        return out;
    }
    static std::vector<float> Fills(GameView* view, int count) {
        std::vector<float> out;
        eng::Transform* group = view->exGroup->transform();
        for (int i = 0; i < count; ++i) {
            // The fill image sits on the first child of the segment, not on the segment itself.
            // Callers must keep count within the row's children, and each of those segments needs
            // that child with an Image.
            out.push_back(group->GetChild(i)->GetChild(0)->gameObject()->GetComponent<eng::Image>()->fillAmount);
        }
        return out;
    }
};

TEST_F(GameViewSegmentsTest, FillOneSegmentPerStepAboveTheKindsStartAndBringUpTheEvolveButton) {
    struct Case {
        const char* what;
        int exValue;
        std::vector<float> fills;
        bool isUpShown;
    };
    // Kind 0 starts at 100 and a step is worth 100, so 250 is 1.5 steps and fills 1, 0.5 and 0. At
    // 399 the third segment stands at 0.99 and the button stays hidden; 400 completes it. Values
    // outside the range are clamped: 40 gives empty segments and 950 gives full ones.
    const std::vector<Case> cases = {
        {"at the kind's start", 100, {0.f, 0.f, 0.f}, false},
        {"one and a half steps", 250, {1.f, 0.5f, 0.f}, false},
        {"just short of the last step", 399, {1.f, 1.f, 0.99f}, false},
        {"every step", 400, {1.f, 1.f, 1.f}, true},
        {"past every step", 950, {1.f, 1.f, 1.f}, true},
        {"below the start", 40, {0.f, 0.f, 0.f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameView* view = Open(0, c.exValue);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->exGroup->transform()->childCount(), kSegments);
        // The kind's upLevel of 3 decides how many of the five segments show.
        EXPECT_EQ(Shown(view), (std::vector<bool>{true, true, true, false, false}));
        const std::vector<float> fills = Fills(view, 3);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(fills[i], c.fills[i], 1e-4f) << "segment " << i;
        EXPECT_EQ(view->upBtn->activeSelf(), c.isUpShown);
        EXPECT_FALSE(view->eatBtn->activeSelf());
        Ui().HideView(PathData::View_GameView);
        // Removed at once rather than at the end of a frame, so the next round opens a new view on
        // its own experience value.
        eng::DestroyImmediate(view->gameObject());
    }
}

TEST_F(GameViewSegmentsTest, TheEvolveButtonReplacesTheDevourButtonOnlyWhenTheLastSegmentFills) {
    GameView* view = Open(0, 250);
    ASSERT_NE(view, nullptr);
    // Switched on by hand, so that the HUD switching it off can be noticed; it would otherwise be
    // hidden already.
    view->eatBtn->SetActive(true);  // a body is within reach

    // 350 is 2.5 steps above the start. The value is written straight into the player data, so the
    // view has to be refreshed by an explicit call.
    Player().exValue = 350;
    view->UpdateExGroup();
    EXPECT_TRUE(view->eatBtn->activeSelf()) << "two and a half steps change neither button";
    EXPECT_FALSE(view->upBtn->activeSelf());

    // 400 completes the third step, and this one refresh has to swap both buttons.
    Player().exValue = 400;
    view->UpdateExGroup();
    EXPECT_FALSE(view->eatBtn->activeSelf());
    EXPECT_TRUE(view->upBtn->activeSelf());
}

TEST_F(GameViewSegmentsTest, AKindWhoseStepsAreWorthNothingShowsEmptySegments) {
    GameView* view = Open(1, 500);
    ASSERT_NE(view, nullptr);
    // The step is worth 0 here, so a plain division by it would give infinity or NaN. The exact
    // comparison with 0 rejects both.
    EXPECT_EQ(Fills(view, 3), (std::vector<float>{0.f, 0.f, 0.f}));
    EXPECT_FALSE(view->upBtn->activeSelf());
}

TEST_F(GameViewSegmentsTest, TheLastKindShowsEverySegmentFullAndExperienceChangesNothing) {
    GameView* view = Open(2, 200);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Shown(view), (std::vector<bool>{true, true, true, false, false}));
    // All five are full, including the two hidden ones, so this kind is not filled step by step.
    EXPECT_EQ(Fills(view, kSegments), std::vector<float>(kSegments, 1.f));

    view->eatBtn->SetActive(true);
    // Counted as kind 0 is, 800 would complete the third step (200 + 3 x 200) and 5000 would lie
    // far past it, yet the evolve button has to stay hidden at both.
    for (int exValue : {200, 500, 800, 5000}) {
        Player().exValue = exValue;
        view->UpdateExGroup();
        EXPECT_EQ(Fills(view, kSegments), std::vector<float>(kSegments, 1.f)) << exValue;
        EXPECT_FALSE(view->upBtn->activeSelf()) << "the last kind has nothing to evolve into";
        EXPECT_TRUE(view->eatBtn->activeSelf());
    }
}

TEST_F(GameViewSegmentsTest, AnEvolutionLaysTheRowOutAgainForTheNewKind) {
    GameView* view = Open(0, 400);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->upBtn->activeSelf());
    Player().modelType = 2;
    Player().exValue = 200;
    // SetExGroup lays the row out for the current kind, whereas UpdateExGroup follows experience
    // within a kind; a change of modelType therefore needs this call.
    view->SetExGroup();
    // The first three segments were full already at 400, so the last two are the ones that tell
    // the new layout from the old.
    EXPECT_EQ(Fills(view, kSegments), std::vector<float>(kSegments, 1.f));

    // Going back to an ordinary kind at its start value shows that the full segments of the last
    // kind do not linger.
    Player().modelType = 0;
    Player().exValue = 100;
    view->SetExGroup();
    EXPECT_EQ(Fills(view, 3), (std::vector<float>{0.f, 0.f, 0.f}));
    EXPECT_EQ(Shown(view), (std::vector<bool>{true, true, true, false, false}));
}

// ---- bars, captions and level

class GameViewBarsTest : public HudWorld {
protected:
    static std::string Caption(const eng::Ref<eng::Text>& text) { return text->text; }
};

TEST_F(GameViewBarsTest, OpeningFillsTheLevelTheBarsAndTheirCaptions) {
    // The numbers differ from bar to bar, so a value or caption wired to the wrong widget would be
    // caught.
    Player().Level = 17;
    Player().HP = 30;
    Player().maxHP = 120;
    Player().moistrue = 64;
    Player().hungry = 9;
    GameView* view = OpenGameView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Caption(view->lvText), "17");
    EXPECT_NEAR(view->moistrueValue->fillAmount, 0.64f, 1e-5f);
    EXPECT_EQ(Caption(view->moistrueText), "64/100");
    EXPECT_NEAR(view->hungryValue->fillAmount, 0.09f, 1e-5f);
    EXPECT_EQ(Caption(view->hungryText), "9/100");
    // The health bar travels to its value, unlike the two bars above, so it is read once the tween
    // is over: 30 / 120 = 0.25.
    RunFor(0.6);
    EXPECT_NEAR(view->hpImgValue->fillAmount, 0.25f, 1e-5f);
    EXPECT_EQ(Caption(view->hpText), "30/120");
    EXPECT_FALSE(view->eatBtn->activeSelf());
    EXPECT_FALSE(view->upBtn->activeSelf());
}

TEST_F(GameViewBarsTest, MoistureAndHungerFollowTheirEventAtOnce) {
    GameView* view = OpenGameView();
    ASSERT_NE(view, nullptr);
    // The argument is a change and not a new value: 100 - 30 = 70. No frame runs before the
    // checks, so the bar and caption must be updated within the call.
    DataManager::GetInstance().UpdateMoistrue(-30);
    EXPECT_NEAR(view->moistrueValue->fillAmount, 0.7f, 1e-5f);
    EXPECT_EQ(Caption(view->moistrueText), "70/100");
    DataManager::GetInstance().UpdateHungry(-55);
    EXPECT_NEAR(view->hungryValue->fillAmount, 0.45f, 1e-5f);
    EXPECT_EQ(Caption(view->hungryText), "45/100");
    EXPECT_EQ(Caption(view->moistrueText), "70/100");
}

TEST_F(GameViewBarsTest, TheHealthCaptionChangesOnlyWhenTheBarArrivesAlsoWhilePaused) {
    Player().HP = 80;
    Player().maxHP = 80;
    GameView* view = OpenGameView();
    ASSERT_NE(view, nullptr);
    // Lets the opening tween finish, so the caption below is settled and the next tween is the
    // only one in play.
    RunFor(0.6);
    ASSERT_EQ(Caption(view->hpText), "80/80");

    GameManager::GetInstance()->SetGameState(GameState::Stop);
    ASSERT_EQ(eng::Time::timeScale(), 0.f);
    // Remembered to prove at the end that game time stood still while the bar moved.
    const double gameTime = world.clock().time();
    DataManager::GetInstance().UpdateHP(-40);
    // The three waits add up to 0.25, 0.45 and 0.55 s around a tween of half a second: under way,
    // still not arrived, then arrived at 40 / 80 = 0.5.
    RunFor(0.25);
    EXPECT_EQ(Caption(view->hpText), "80/80") << "the caption waits for the bar";
    EXPECT_LT(view->hpImgValue->fillAmount, 1.f) << "the bar moves on real time";
    EXPECT_GT(view->hpImgValue->fillAmount, 0.5f);
    RunFor(0.2);
    EXPECT_EQ(Caption(view->hpText), "80/80");
    RunFor(0.1);
    EXPECT_NEAR(view->hpImgValue->fillAmount, 0.5f, 1e-5f);
    EXPECT_EQ(Caption(view->hpText), "40/80");
    EXPECT_EQ(world.clock().time(), gameTime);
}

TEST_F(GameViewBarsTest, TheHealthCaptionShowsTheHealthAsItIsWhenTheBarArrives) {
    Player().HP = 50;
    Player().maxHP = 100;
    GameView* view = OpenGameView();
    ASSERT_NE(view, nullptr);
    RunFor(0.1);
    Player().HP = 35;  // changed meanwhile without a refresh of its own
    RunFor(0.5);
    // The bar keeps the target it set out for, 50 / 100, while the caption is built on arrival
    // from the health of that moment, 35.
    EXPECT_NEAR(view->hpImgValue->fillAmount, 0.5f, 1e-5f);
    EXPECT_EQ(Caption(view->hpText), "35/100");
}

TEST_F(GameViewBarsTest, ACreatureWithoutItsStatsYetShowsAnEmptyHealthBar) {
    Player().HP = 1;
    Player().maxHP = 0;
    GameView* view = OpenGameView();
    ASSERT_NE(view, nullptr);
    RunFor(0.6);
    // With maxHP at 0 the ratio has no value, so the bar has to be exactly 0; NaN or infinity
    // would fail here. The caption still prints the raw numbers.
    EXPECT_EQ(view->hpImgValue->fillAmount, 0.f);
    EXPECT_EQ(Caption(view->hpText), "1/0");
}

// ---- the video reward

class GameViewRewardTest : public HudWorld {
protected:
    // The toasts showing `msg` now.
    int ToastsSaying(const std::string& msg) {
        int n = 0;
        world.ForEachObject([&](eng::GameObject* go) {
            // Pooled toasts keep their name after use, so inactive ones are passed over.
            if (go->name != PathData::Pre_Toast || !go->activeInHierarchy()) return;
            if (go->transform()->childCount() == 0) return;
            auto* text = go->transform()->GetChild(0)->gameObject()->GetComponent<eng::Text>();
            // Adds 1 for a match and 0 otherwise; a first child without a Text counts as no match.
            n += text && text->text == msg;
        });
        return n;
    }
};

TEST_F(GameViewRewardTest, AWatchedVideoPaysGenesByLevelAfterTheIconsHaveFlown) {
    struct Case {
        int level;
        int genes;
    };
    // The reward is 300 for each started block of ten levels, 300 x (level / 10 + 1) with whole
    // division: level 9 gives 300, level 10 gives 600 and level 25 gives 900. The pairs sit on
    // both sides of the changes.
    const std::vector<Case> cases = {{1, 300}, {9, 300}, {10, 600}, {19, 600}, {20, 900}, {25, 900}, {30, 1200}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameView::VideoCoinCount(c.level), c.genes) << "level " << c.level;
    }

    GameView* view = OpenGameView();
    ASSERT_NE(view, nullptr);
    // Levels 9, 19 and 25, one from each of the first three reward sizes.
    for (const Case& c : {cases[1], cases[3], cases[5]}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        Player().Level = c.level;
        // Read anew each round, because the payments of earlier rounds add up.
        const int before = Saved().coins;
        ASSERT_EQ(Tap("addBtn").value("ok", false), true);
        // Payment has to fall between 1.15 and 1.25 s after the tap.
        RunFor(1.15);
        EXPECT_EQ(Saved().coins, before) << "nothing is paid while the icons fly";
        RunFor(0.1);
        EXPECT_EQ(Saved().coins, before + c.genes);
        EXPECT_EQ(DataManager::GetInstance().GetCoins(), before + c.genes);
        // The toast may come a little after the payment, so up to half a second is allowed; the
        // check below then decides.
        RunUntil([&] { return ToastsSaying("获得基因X" + std::to_string(c.genes)) == 1; }, 0.5);
        EXPECT_EQ(ToastsSaying("获得基因X" + std::to_string(c.genes)), 1);
        RunFor(4.0);  // the toast is gone before the next round
    }
}

TEST_F(GameViewRewardTest, TheGenesFlyFromTheMiddleOfTheScreenToTheCounter) {
    GameView* view = OpenGameView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Tap("addBtn").value("ok", false), true);
    // Long enough for icons to appear, short enough that they are still within 100 units of the
    // middle on each axis.
    RunFor(0.1);
    std::vector<eng::GameObject*> icons;
    world.ForEachObject([&](eng::GameObject* go) {
        if (go->name == PathData::Pre_PropImg && go->activeInHierarchy()) icons.push_back(go);
    });
    ASSERT_FALSE(icons.empty());
    const glm::vec2 middle = GameManager::GetInstance()->canvasSize * 0.5f;
    for (eng::GameObject* icon : icons) {
        const glm::vec3 p = icon->transform()->position();
        EXPECT_LE(std::abs(p.x - middle.x), 100.f + 1e-3f);
        EXPECT_LE(std::abs(p.y - middle.y), 100.f + 1e-3f);
    }
    // Follow the first icon to its end: its last place on the screen is the counter.
    const glm::vec3 counter = view->powerGroup->position();
    eng::GameObject* first = icons.front();
    glm::vec3 last = first->transform()->position();
    // The limit is on unscaled time and ends the loop if the icon stays active; the check after
    // the loop then fails instead of the test hanging.
    const double end = world.clock().unscaledTime() + 2.0;
    while (first->activeInHierarchy() && world.clock().unscaledTime() < end) {
        // Taken before each frame, so last keeps the place the icon had just before the frame that
        // switched it off.
        last = first->transform()->position();
        Frame();
    }
    EXPECT_FALSE(first->activeInHierarchy()) << "the icon goes back to the pool once it lands";
    // The last sample can be a frame short of the landing, hence 2 units of tolerance.
    EXPECT_NEAR(last.x, counter.x, 2.f);
    EXPECT_NEAR(last.y, counter.y, 2.f);
    EXPECT_GT(counter.x, middle.x) << "the counter is at the top right";
    EXPECT_GT(counter.y, middle.y);
}

}  // namespace
