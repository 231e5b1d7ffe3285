// The minimap that scrolls under the creature, its boss markers, and the full map that pauses
// the world while it is open.

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/ui/MapCtrl.h"
#include "game/ui/MapView.h"
#include "tests/fixtures/hud/HudWorld.h"

namespace {

using tarsuvo_test::HudWorld;

// Opens the HUD and makes a creature, but leaves minimap->player unset. Each test that wants the
// picture to follow must hand over the creature itself, which is what lets one test watch the
// minimap with nothing to follow.
class MinimapTest : public HudWorld {
protected:
    MinimapTest() {
        hud = OpenGameView();
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a HUD that fails to open
        // only leaves minimap null. That is why the tests begin with ASSERT_NE before they touch
        // it.
        if (hud) minimap = hud->mapCtrl.Get();
        creature = eng::GameObject::Create("Player");
    }
    GameView* hud = nullptr;
    MapCtrl* minimap = nullptr;
    eng::GameObject* creature = nullptr;
};

TEST_F(MinimapTest, ThePictureSlidesUnderTheMarkerEveryFrame) {
    ASSERT_NE(minimap, nullptr);
    ASSERT_TRUE(minimap->map);
    // Distinct numbers on each axis, so a swapped axis or scale shows.
    minimap->map->SetSize(glm::vec2(800.f, 600.f));
    minimap->scaleX = 200.f;
    minimap->scaleY = 100.f;
    minimap->ax = 10.f;
    minimap->ay = 20.f;
    minimap->player = creature->transform();

    struct Case {
        glm::vec3 at;      // the creature's world position
        glm::vec2 local;   // the picture's local position
    };
    // The picture moves opposite to the creature: local x is (ax - x) * width / scaleX and local y
    // is (ay - z) * height / scaleY. For the second case that gives (10 - 30) * 800 / 200 = -80
    // and (20 + 50) * 600 / 100 = 420. World z drives the picture's y.
    const std::vector<Case> cases = {
        {{10.f, 0.f, 20.f}, {0.f, 0.f}},         // the map's middle under the marker
        {{30.f, 5.f, -50.f}, {-80.f, 420.f}},    // height does not count
        {{-40.f, 0.f, 70.f}, {200.f, -300.f}},
    };
    for (const Case& c : cases) {
        creature->transform()->SetPosition(c.at);
        Frame();
        const glm::vec3 p = minimap->map->localPosition();
        EXPECT_NEAR(p.x, c.local.x, 1e-3f) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(p.y, c.local.y, 1e-3f) << c.at.x << "," << c.at.z;
        EXPECT_EQ(p.z, 0.f);
    }
}

TEST_F(MinimapTest, ThePictureKeepsStillWithoutACreatureAndWhilePaused) {
    ASSERT_NE(minimap, nullptr);
    // The scene's own position is the reference here, so the first half holds whatever offset the
    // picture was laid out with.
    const glm::vec3 start = minimap->map->localPosition();
    Frames(3);
    EXPECT_EQ(minimap->map->localPosition(), start) << "nothing to follow yet";

    minimap->player = creature->transform();
    creature->transform()->SetPosition(glm::vec3(50.f, 0.f, 0.f));
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    Frame();
    // This test keeps the HUD's own ax, scaleX and picture width, so the expected value is
    // computed from them instead of being written as a number.
    const float w = minimap->map->rect().width;
    EXPECT_NEAR(minimap->map->localPosition().x, (minimap->ax - 50.f) * w / minimap->scaleX, 1e-3f)
        << "a paused world still shows where the creature is";
}

// Marker i is hidden when i < bossCount, so a count of 2 hides children 0 and 1. The children must
// therefore stay in boss order under bossList.
TEST_F(MinimapTest, ClearedBossesLeaveTheMinimapInBossOrder) {
    ASSERT_NE(minimap, nullptr);
    ASSERT_TRUE(minimap->bossList);
    // Four markers are needed for the expected vectors below to line up with the children index by
    // index.
    KeepChildren(minimap->bossList.Get(), 4);
    ASSERT_EQ(minimap->bossList->childCount(), 4);
    struct Case {
        int bossCount;
        std::vector<bool> shown;
    };
    // The order matters: 0 comes after 2, so markers hidden by one call must be shown again by the
    // next. The last case, 6, exceeds the four children and must simply hide them all.
    const std::vector<Case> cases = {
        {2, {false, false, true, true}},
        {0, {true, true, true, true}},
        {1, {false, true, true, true}},
        {4, {false, false, false, false}},
        {6, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        Saved().bossCount = c.bossCount;
        minimap->UpdateBossList();
        std::vector<bool> shown;
        for (int i = 0; i < 4; ++i) shown.push_back(minimap->bossList->GetChild(i)->gameObject()->activeSelf());
        EXPECT_EQ(shown, c.shown) << "bossCount " << c.bossCount;
    }
}

TEST_F(MinimapTest, TheHudsMinimapHasFourBossMarkersAllShownAtTheStart) {
    ASSERT_NE(minimap, nullptr);
    // Neither KeepChildren nor UpdateBossList is called here, so this checks the markers as
    // opening the HUD leaves them.
    ASSERT_EQ(minimap->bossList->childCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(minimap->bossList->GetChild(i)->gameObject()->activeSelf());
}

// ---- the full map

class FullMapTest : public HudWorld {
protected:
    // Looks the view up anew on each call and gives null when no map is registered. The tests use
    // that both to wait for the opening and to see the closing, so don't cache the result across a
    // close.
    MapView* Map() const { return Ui().GetView<MapView>(PathData::View_MapView); }
};

TEST_F(FullMapTest, TheMinimapOpensTheMapWhichPausesTheWorldUntilItsCloseButton) {
    ASSERT_NE(OpenGameView(), nullptr);
    // A successful tap does not mean the map is there yet, hence the RunUntil that follows. The
    // default passed to value() is the opposite of the expected answer, here and in the later
    // taps, so a reply without "ok" fails the test.
    ASSERT_EQ(Tap("Map").value("ok", false), true);
    ASSERT_TRUE(RunUntil([&] { return Map() != nullptr; }));
    GameManager* manager = GameManager::GetInstance();
    EXPECT_EQ(manager->gameState, GameState::Stop);
    EXPECT_EQ(manager->preState, GameState::Play);
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    EXPECT_EQ(Map()->transform()->parent(), canvas);

    // Taken once the time scale is already 0, so the exact comparison after more than a second of
    // running is valid.
    const double gameTime = world.clock().time();
    EXPECT_EQ(Tap("closeBtn").value("ok", true), false) << "touches wait for the opening to end";
    RunFor(1.05);
    EXPECT_EQ(world.clock().time(), gameTime) << "no game time passes while the map is up";
    EXPECT_NEAR(Map()->blackBg->color.a, 0.3f, 1e-3f);

    ASSERT_EQ(Tap("closeBtn").value("ok", false), true);
    // Closing has two stages: the view is unregistered and the game resumes right at the tap,
    // while the object may live on until its closing animation ends. Only after the 0.3 s below
    // must no object of that name remain.
    EXPECT_EQ(Map(), nullptr);
    EXPECT_EQ(manager->gameState, GameState::Play);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    RunFor(0.3);
    EXPECT_EQ(CountNamed(PathData::View_MapView), 0) << "closed and destroyed by its animation";
    EXPECT_GT(world.clock().time(), gameTime);

    // A second opening is a new map, pausing again.
    ASSERT_EQ(Tap("Map").value("ok", false), true);
    ASSERT_TRUE(RunUntil([&] { return Map() != nullptr; }));
    EXPECT_EQ(manager->gameState, GameState::Stop);
    EXPECT_EQ(CountNamed(PathData::View_MapView), 1);
}

TEST_F(FullMapTest, TheMarkerStandsWhereTheCreatureWasWhenTheMapOpened) {
    eng::GameObject* creature = eng::GameObject::Create("Player");
    creature->transform()->SetPosition(glm::vec3(20.f, 3.f, -30.f));
    // The offsets and the player have to be set before UpdatePlayerPos, which reads them. The
    // lambda captures the local creature by reference, so the test has to stay in scope until the
    // view has been shown.
    Ui().ShowView<MapView>(PathData::View_MapView, [&](MapView* view) {
        view->ax = 5.f;
        view->ay = -5.f;
        view->player = creature->transform();
        view->UpdatePlayerPos();
    });
    ASSERT_TRUE(RunUntil([&] { return Map() != nullptr; }));
    MapView* view = Map();
    const eng::Rect rect = view->map->rect();
    ASSERT_GT(rect.width, 0.f);
    // Here the marker moves over a fixed picture, so the offset is added to the position, unlike
    // the minimap, which subtracts the position from the offset. The marker lands at 25 / 200 =
    // 0.125 of the width and -35 / 200 = -0.175 of the height from the middle.
    const glm::vec3 expected((20.f + 5.f) * rect.width / 200.f, (-30.f - 5.f) * rect.height / 200.f, 0.f);
    EXPECT_NEAR(view->playerImg->transform()->localPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(view->playerImg->transform()->localPosition().y, expected.y, 1e-3f);
    EXPECT_EQ(view->playerImg->transform()->parent(), view->map.Get()) << "the marker is placed on the picture";

    creature->transform()->SetPosition(glm::vec3(-60.f, 0.f, 60.f));
    RunFor(0.5);
    EXPECT_NEAR(view->playerImg->transform()->localPosition().x, expected.x, 1e-3f) << "it does not follow";
    EXPECT_NEAR(view->playerImg->transform()->localPosition().y, expected.y, 1e-3f);
}

TEST_F(FullMapTest, TheMapSpansTwoHundredWorldUnitsOnItsPicture) {
    // No setup callback is given, so the view keeps its own ax and ay, and the position below is
    // built from them.
    Ui().ShowView<MapView>(PathData::View_MapView);
    ASSERT_TRUE(RunUntil([&] { return Map() != nullptr; }));
    MapView* view = Map();
    eng::GameObject* creature = eng::GameObject::Create("Player");
    view->player = creature->transform();
    // A creature at the world's edge stands at the picture's edge.
    creature->transform()->SetPosition(glm::vec3(100.f - view->ax, 0.f, -100.f - view->ay));
    // Running frames does not move the marker, so it has to be placed by hand after the creature
    // has moved. With x = 100 - ax the offset cancels out: 100 * width / 200 is half the width,
    // and z gives minus half the height in the same way.
    view->UpdatePlayerPos();
    const eng::Rect rect = view->map->rect();
    EXPECT_NEAR(view->playerImg->transform()->localPosition().x, rect.width * 0.5f, 1e-3f);
    EXPECT_NEAR(view->playerImg->transform()->localPosition().y, -rect.height * 0.5f, 1e-3f);
}

}  // namespace
