// The creature selection: the list of kinds with their icons, moving the selection with
// wrapping and scrolling, the captions and the preview model, buying with genes and the coin
// offer a purchase refused brings, unlocking by video, the level a kind starts at, and the start
// of a game; the screen's layout on narrow and wide phones.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/ads/AdService.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Sprite.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameCtrl.h"
#include "game/framework/ResManager.h"
#include "game/framework/SoundManager.h"
#include "game/enemy/AnimEvent.h"
#include "game/enemy/Monster.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/ChoseView.h"
#include "tests/fixtures/hud/HudWorld.h"
#include "tests/fixtures/game/ScreenBox.h"

namespace {

using nlohmann::json;

// ToastsSaying compares whole strings, so this must match the toast's wording exactly.
constexpr const char* kNoGenes = "基因不足，无法购买";

using Box = tarsuvo_test::ScreenBox;
// The function has the same name as the fixture type, which is why the type goes by Box in this
// file.
Box ScreenBox(const eng::GameObject* go) { return Box::Of(go); }

// Counts the interstitials asked for; videos succeed at once, as on the instant service.
class CountingAdService final : public eng::AdService {
public:
    // The counter stays with the test, because Install takes ownership of the service and the test
    // could not ask it for the number afterwards.
    explicit CountingAdService(int* interstitials) : interstitials_(interstitials) {}
    // The success action runs inside this call, before it returns, and the failure action is never
    // used.
    void ShowRewardedVideo(Action onSuccess, Action) override {
        if (onSuccess) onSuccess();
    }
    void ShowInterstitial() override { ++*interstitials_; }
    eng::AdsMode mode() const override { return eng::AdsMode::Instant; }

private:
    int* interstitials_;
};

// The game scene's part the selection needs: the preview camera "monsterCamera" off the map
// and switched off, the creature "Player" and the game loop on "BigScene" (which spawns
// nothing and never drains the reserves here), over the booted UI world with the real content.
class ChoseViewTest : public tarsuvo_test::HudWorld {
protected:
    ChoseViewTest() {
        // Sources still report themselves as playing in this mode, and Clicks() relies on that.
        eng::AudioSystem::SetSilent(true);

        previewObject = eng::GameObject::Create("monsterCamera");
        previewObject->transform()->SetPosition(glm::vec3(300.f, 40.f, 300.f));
        previewCamera = previewObject->AddComponent<eng::Camera>();
        // The view's picture must show this very texture; the preview test compares the two
        // pointers.
        previewCamera->targetTexture = eng::Resources::Load<eng::RenderTexture>("Textures/MonsterPreview");
        // Starts switched off so that the tests can tell that opening the selection switches it
        // on.
        previewCamera->SetEnabled(false);

        playerObject = eng::GameObject::Create("Player");
        playerObject->tag = "Player";
        player = playerObject->AddComponent<PlayerCtrl>();

        eng::GameObject* bigScene = eng::GameObject::Create("BigScene");
        eng::GameObject* enemies = eng::GameObject::Create("enemyList");
        enemies->transform()->SetParent(bigScene->transform());
        loop = bigScene->AddComponent<GameCtrl>();
        loop->enemyList = enemies->transform();
        loop->maxEnemyCount = 0;
        loop->moistrueTime = 1000.f;
        loop->hungryTime = 1000.f;
    }
    // The installed service outlives a single test, so it is taken out here. Otherwise a counting
    // service or one without adverts would carry over into the next test.
    ~ChoseViewTest() override { eng::AdService::Install(nullptr); }

    // Reads the table at the time of the call, so it also fits the four-row table that
    // ChoseViewTableTest puts in.
    static int KindCount() { return static_cast<int>(JsonConfigData::monsterData.size()); }
    static const MonsterData& Row(int kind) { return JsonConfigData::monsterData[static_cast<std::size_t>(kind)]; }
    // Null while the selection is not open. After a press that closes the screen it is null at
    // once, although the object itself stays until its hide animation has ended.
    static ChoseView* View() { return Ui().GetView<ChoseView>(PathData::View_ChoseView); }

    // An object marked for destruction remains a child until the end of the frame. Skipping it
    // lets a test see right after a press that the old model is gone. No parent gives an empty
    // list.
    static std::vector<eng::GameObject*> LiveChildren(const eng::Transform* parent) {
        std::vector<eng::GameObject*> out;
        if (!parent) return out;
        for (eng::Transform* child : parent->children()) {
            if (!child->gameObject()->isDestroyScheduled()) out.push_back(child->gameObject());
        }
        return out;
    }
    // With the screen closed there are no items, so this can be polled before the view has loaded.
    static std::vector<eng::GameObject*> Items() { return View() ? LiveChildren(View()->list.Get()) : std::vector<eng::GameObject*>{}; }
    std::vector<eng::GameObject*> PreviewModels() const { return LiveChildren(previewObject->transform()); }

    // Opens the selection as the start screen does and waits until its list is filled.
    ChoseView* Open() {
        // The view and its items arrive over several frames, so both are awaited. If they do not
        // come, the result may be null, and callers assert on it first.
        Ui().ShowView<ChoseView>(PathData::View_ChoseView);
        RunUntil([] { return View() && static_cast<int>(Items().size()) == KindCount(); });
        return View();
    }
    // True once the only model under the preview camera is the template of `kind`.
    bool WaitForModel(int kind) {
        // A loaded model carries its asset path as its object name, so the name tells which kind
        // it is.
        const std::string name = "Prefabs/Monster/" + Row(kind).name;
        return RunUntil([&] {
            const std::vector<eng::GameObject*> models = PreviewModels();
            return models.size() == 1 && models[0]->name == name;
        });
    }
    // A reply without "ok" counts as a failed press.
    bool Press(const std::string& name) { return Tap(name).value("ok", false); }
    // A finger on the middle of the list item, which must be what it reaches there.
    void ClickItem(int index) {
        eng::GameObject* item = Items().at(static_cast<std::size_t>(index));
        const Box box = ScreenBox(item);
        const glm::vec2 at = (box.min + box.max) * 0.5f;
        // Checked before the press: an item scrolled out of view or covered by something else
        // fails here with its index and not later as a wrong selection.
        ASSERT_EQ(eng::EventSystem::ClickTargetAt(at), item) << "item " << index << " is not under the finger";
        // Down and up get the same first argument and the same point, so together they make one
        // click.
        eng::EventSystem::current()->PointerDown(3, at);
        eng::EventSystem::current()->PointerUp(3, at);
    }
    // Moves the selection to `kind` with the down arrow.
    void SelectWithArrows(int kind) {
        while (View()->selectIndex != kind) ASSERT_TRUE(Press("downBtn"));
    }
    // The object must still exist and its whole chain of parents must be active. A button switched
    // on inside a hidden group does not count as shown.
    static bool IsShown(const eng::Ref<eng::GameObject>& go) { return go && go->activeInHierarchy(); }
    // A child that does not exist reads as hidden, so a misspelt name would pass a check that
    // expects false.
    static bool IsChildShown(const eng::Transform* parent, const char* name) {
        const eng::Transform* child = parent->Find(name);
        return child && child->gameObject()->activeInHierarchy();
    }
    // The unlock list as it stands in the preference store.
    static json StoredUnlocks() {
        // Parsed from the stored text and not taken from memory, so it proves that the change was
        // saved and not merely made.
        return json::parse(eng::Prefs::GetString(PathData::Json_GameData))["playerData"]["monsterUnclock"];
    }
    // The click sounds playing.
    static int Clicks() {
        int n = 0;
        for (const auto& source : SoundManager::GetInstance().soundList) {
            // Each condition guards the next: the source must still exist before it is asked
            // whether it plays, and it must have a clip before the path is read. The result adds 1
            // or 0.
            n += source && source->isPlaying() && source->clip && source->clip->path == std::string("Sound/") + PathData::Sound_Click;
        }
        return n;
    }
    // The toasts on the screen saying `msg`.
    int ToastsSaying(const std::string& msg) {
        int n = 0;
        world.ForEachObject([&](eng::GameObject* go) {
            // Hidden toasts are passed over, so one that stays in the world after its time does
            // not count.
            if (go->name != PathData::Pre_Toast || !go->activeInHierarchy()) return;
            for (eng::Text* text : go->GetComponentsInChildren<eng::Text>()) n += text->text == msg;
        });
        return n;
    }

    // The world owns these objects; the fixture only points at them. Preview models are attached
    // as children of previewObject, which is where PreviewModels() looks.
    eng::GameObject* previewObject = nullptr;
    eng::Camera* previewCamera = nullptr;
    eng::GameObject* playerObject = nullptr;
    PlayerCtrl* player = nullptr;
    GameCtrl* loop = nullptr;
};

// ---- the list and the selection

TEST_F(ChoseViewTest, TheListHoldsOneItemPerKindWithItsIconTopToBottom) {
    ASSERT_NE(Open(), nullptr);
    const std::vector<eng::GameObject*> items = Items();
    ASSERT_EQ(static_cast<int>(items.size()), KindCount());
    // Higher than any item, so the first one passes. After that each item's top edge may not be
    // above the bottom edge of the one before it, with half a pixel allowed for rounding.
    float above = 1e9f;
    for (int i = 0; i < KindCount(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        eng::Transform* icon = items[static_cast<std::size_t>(i)]->transform()->Find("icon");
        ASSERT_NE(icon, nullptr);
        auto* image = icon->gameObject()->GetComponent<eng::Image>();
        ASSERT_TRUE(image && image->sprite);
        EXPECT_EQ(image->sprite->path, Row(i).icon);
        // A fresh opening selects the first kind, so only its highlight may show.
        EXPECT_EQ(IsChildShown(items[static_cast<std::size_t>(i)]->transform(), "select"), i == 0);
        const Box box = ScreenBox(items[static_cast<std::size_t>(i)]);
        EXPECT_LT(box.max.y, above + 0.5f) << "below the item before it, not on it";
        above = box.min.y;
    }
}

TEST_F(ChoseViewTest, TheArrowsWrapAndScrollTheSelectionIntoView) {
    ChoseView* chose = Open();
    ASSERT_NE(chose, nullptr);
    // The list hangs in the viewport and the viewport in the scrolling object, hence two steps up.
    auto* scroll = chose->list->parent()->parent()->gameObject()->GetComponent<eng::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    const int last = KindCount() - 1;
    struct Step {
        const char* button;
        int index;
        float position;   // vertical normalised scroll position
    };
    // Position 1 is the top of the list and 0 the bottom, so kind i belongs at 1 − i ÷ last. With
    // five kinds last is 4, and kind 1 would stand at 0.75. The steps run in order, each starting
    // from the selection the one before left.
    const std::vector<Step> steps = {
        {"upBtn", last, 0.f},                                          // from the first to the last
        {"downBtn", 0, 1.f},                                           // from the last to the first
        {"downBtn", 1, 1.f - 1.f / static_cast<float>(last)},
        {"upBtn", 0, 1.f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.button << " to " << step.index);
        ASSERT_TRUE(Press(step.button));
        EXPECT_EQ(chose->selectIndex, step.index);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), step.position, 1e-4f);
        EXPECT_EQ(chose->monsterName->text, Row(step.index).chineseName);
        const std::vector<eng::GameObject*> items = Items();
        // Goes through every item, because a highlight left on the old one is as wrong as one
        // missing on the new.
        for (int i = 0; i <= last; ++i) {
            EXPECT_EQ(IsChildShown(items[static_cast<std::size_t>(i)]->transform(), "select"), i == step.index) << i;
        }
    }
}

TEST_F(ChoseViewTest, AnItemClickedSelectsItsKindWithoutTheClickSound) {
    ChoseView* chose = Open();
    ASSERT_NE(chose, nullptr);
    ClickItem(2);
    EXPECT_EQ(chose->selectIndex, 2);
    EXPECT_EQ(chose->monsterName->text, Row(2).chineseName);
    EXPECT_TRUE(IsChildShown(Items()[2]->transform(), "select"));
    EXPECT_FALSE(IsChildShown(Items()[0]->transform(), "select"));
    // The same wait precedes both counts. The arrow's click is heard within it, so the zero here
    // does not come from looking too early.
    Frames(3);
    EXPECT_EQ(Clicks(), 0);
    ASSERT_TRUE(Press("downBtn"));   // the arrows click
    Frames(3);
    EXPECT_EQ(Clicks(), 1);
    // The arrow goes on from the clicked item, 2 to 3, so both ways of selecting share one index.
    EXPECT_EQ(chose->selectIndex, 3);
}

// ---- the captions and the preview

TEST_F(ChoseViewTest, ThePreviewShowsTheSelectedKindStandingStillUnderTheCamera) {
    ChoseView* chose = Open();
    ASSERT_NE(chose, nullptr);
    EXPECT_TRUE(previewCamera->enabled());
    auto* picture = chose->rawImage->gameObject()->GetComponent<eng::RawImage>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->texture, previewCamera->targetTexture) << "the picture shows what the camera draws";
    // The model loads separately from the screen, so an open view does not mean that it has
    // arrived.
    ASSERT_TRUE(WaitForModel(0));

    eng::GameObject* model = PreviewModels()[0];
    auto* monster = model->GetComponent<Monster>();
    ASSERT_NE(monster, nullptr);
    EXPECT_FALSE(monster->enabled()) << "no enemy behaviour in the preview";
    auto* agent = model->GetComponent<eng::NavMeshAgent>();
    EXPECT_TRUE(!agent || !agent->enabled()) << "nothing to walk on off the map";
    // The place is relative to the preview camera, because the model is its child. The table holds
    // doubles and the transform floats, hence the tolerance.
    const std::vector<double>& at = JsonConfigData::monsterSundry[0].chosePos;
    const glm::vec3 local = model->transform()->localPosition();
    EXPECT_NEAR(local.x, at[0], 1e-5);
    EXPECT_NEAR(local.y, at[1], 1e-5);
    EXPECT_NEAR(local.z, at[2], 1e-5);
    eng::GameObject* anim = model->transform()->Find("anim")->gameObject();
    EXPECT_NE(anim->GetComponent<AnimEvent>(), nullptr);
    // The animation buttons act on curAnim, so it must be the animator of the model shown now.
    EXPECT_EQ(chose->curAnim.Get(), anim->GetComponent<eng::Animator>());
    // Compared after a second of running, when gravity, walking or an animation that moves the
    // object would have shown.
    const glm::vec3 before = model->transform()->position();
    RunFor(1.0);
    EXPECT_NEAR(glm::distance(model->transform()->position(), before), 0.f, 1e-4f) << "it stays where it is put";
}

TEST_F(ChoseViewTest, SwitchingChangesTheCaptionsAtOnceAndTheModelWhenItHasLoaded) {
    ChoseView* chose = Open();
    ASSERT_NE(chose, nullptr);
    ASSERT_TRUE(WaitForModel(0));
    ASSERT_TRUE(Press("downBtn"));
    const MonsterData& row = Row(1);
    EXPECT_EQ(chose->monsterName->text, row.chineseName);
    EXPECT_EQ(chose->atkValue->text, std::to_string(row.atkValue));
    EXPECT_EQ(chose->hpValue->text, std::to_string(row.hp));
    EXPECT_TRUE(PreviewModels().empty()) << "the old model goes at once, the new one is on its way";
    ASSERT_TRUE(WaitForModel(1));

    // Two picks in one frame: only the later model arrives under the camera.
    ASSERT_TRUE(Press("downBtn"));
    // The selection goes from 1 past 2 to 3, and the load begun for kind 2 is out of date before
    // it ends.
    ASSERT_TRUE(Press("downBtn"));
    ASSERT_TRUE(WaitForModel(3));
    // Leaves time for the outdated model to turn up late; the count of one shows that it does not.
    RunFor(0.3);
    ASSERT_EQ(PreviewModels().size(), 1u);
    EXPECT_EQ(PreviewModels()[0]->name, "Prefabs/Monster/" + Row(3).name);
}

TEST_F(ChoseViewTest, TheAnimationButtonsPlayTheirStatesAtOnce) {
    ChoseView* chose = Open();
    ASSERT_NE(chose, nullptr);
    ASSERT_TRUE(WaitForModel(0));
    struct Case {
        const char* button;
        const char* state;
    };
    // The second name must be the exact state name in the animator, since IsName is asked for it.
    for (const Case& c : {Case{"walkBtn", "Walk"}, Case{"runBtn", "Run"}, Case{"atkBtn", "Atk_1"}, Case{"IdleBtn", "Idle"}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(Press(c.button));
        // The animator enters the state on its next update. After this single frame a cross-fade
        // would still be in transition.
        Frame();
        EXPECT_TRUE(chose->curAnim->GetCurrentAnimatorStateInfo(0).IsName(c.state));
        EXPECT_FALSE(chose->curAnim->IsInTransition(0)) << "no cross-fade";
    }
}

// The captions of a table of our own: speed as people write numbers, the start level of a kind.
class ChoseViewTableTest : public ChoseViewTest {
protected:
    // Only what the captions and start levels depend on varies: the type, the name, upLevel and
    // the walking speed. The rest is filled with fixed values so that the row is complete.
    static MonsterData Kind(MonsterType type, const char* name, int upLevel, double walkSpeed) {
        MonsterData row;
        row.monsterType = type;
        row.name = name;
        row.chineseName = name;
        row.icon = std::string("Icon/Monster/") + name;
        row.ex = 100;
        row.upLevel = upLevel;
        row.hp = 50;
        row.atkValue = 5;
        row.atkDis = 2.0;
        row.walkSpeed = walkSpeed;
        row.runSpeed = walkSpeed * 2;
        return row;
    }
    static MonsterSundry Place(MonsterType type) {
        MonsterSundry row;
        row.monsterType = type;
        row.chosePos = {0.0, -0.3, 1.4};
        row.cameraPos = {0.0, 0.5, -3.5};
        return row;
    }
    ChoseViewTableTest() {
        // Replaces the real tables, which the base fixture has loaded, before any view is opened.
        // The rows are found by position, so the kinds and their places must be given in the same
        // order.
        JsonConfigData::SetForTests({Kind(MonsterType::Fuzhu, "Fuzhu", 3, 1.5), Kind(MonsterType::DaXie, "DaXie", 4, 2.0),
                                     Kind(MonsterType::PingFeng, "PingFeng", 5, 0.1 + 0.2),
                                     Kind(MonsterType::DiMianEr, "DiMianEr", 6, 2.75)},
                                    {},
                                    {Place(MonsterType::Fuzhu), Place(MonsterType::DaXie), Place(MonsterType::PingFeng),
                                     Place(MonsterType::DiMianEr)});
        // One entry for each of the four kinds. All are unlocked, because the start button shows
        // only for an unlocked kind.
        Player().monsterUnclock = {true, true, true, true};
    }
};

TEST_F(ChoseViewTableTest, EachKindShowsItsSpeedAndStartsAtTheLevelOfAllEarlierSteps) {
    ChoseView* chose = Open();
    ASSERT_NE(chose, nullptr);
    struct Case {
        int kind;
        const char* speed;
        int level;   // 1 + the upLevel of the kinds before it: 3, 4, 5
    };
    // Kind 3 starts at 1 + 3 + 4 + 5 = 13; its own upLevel of 6 is not counted. The sum 0.1 + 0.2
    // is slightly more than 0.3 as a double, yet the caption must read "0.3", and 2.0 must lose
    // its decimals.
    for (const Case& c : {Case{0, "1.5", 1}, Case{1, "2", 4}, Case{2, "0.3", 8}, Case{3, "2.75", 13}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        SelectWithArrows(c.kind);
        EXPECT_EQ(chose->speedValue->text, c.speed);
        EXPECT_EQ(chose->GetPlayerLV(), c.level);
    }
}

TEST_F(ChoseViewTableTest, StartingTheFourthKindStartsTheGameAtLevelThirteen) {
    ASSERT_NE(Open(), nullptr);
    SelectWithArrows(3);
    ASSERT_TRUE(Press("startBtn"));
    EXPECT_EQ(Player().modelType, 3);
    EXPECT_EQ(Player().Level, 13);
    // Read back from the store as well, since the game in memory could be right without having
    // been saved.
    const json stored = json::parse(eng::Prefs::GetString(PathData::Json_GameData))["playerData"];
    EXPECT_EQ(stored["modelType"], 3);
    EXPECT_EQ(stored["Level"], 13);
}

// ---- buying and unlocking

TEST_F(ChoseViewTest, AKindIsBoughtForItsRowTimesAHundredGenesWhenThereAreEnough) {
    struct Case {
        int kind;
        int coins;
        bool isBought;
    };
    // The price is kind × 100. Kind 2 with 250 genes costs 200 and leaves 50; with 199 it is one
    // gene short. Kind 3 costs 300, more than 250, so nothing is taken.
    const std::vector<Case> cases = {
        {0, 0, true},      // the first kind costs nothing
        {2, 250, true},    // 200
        {3, 250, false},   // 300
        {2, 199, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " with " << c.coins << " genes");
        // All cases share one world, so every kind is locked again each time, even the first.
        // Otherwise a purchase from an earlier case would hide the buy button.
        Player().monsterUnclock.assign(static_cast<std::size_t>(KindCount()), false);
        Saved().coins = c.coins;
        // Brings the store in line with the reset, so that StoredUnlocks() shows for a refused
        // purchase what this case began with and not what the last one bought.
        DataManager::GetInstance().SaveGameData();
        ChoseView* chose = Open();
        ASSERT_NE(chose, nullptr);
        if (c.kind > 0) SelectWithArrows(c.kind);
        ASSERT_TRUE(IsShown(chose->buyBtn));
        EXPECT_EQ(chose->buyBtn->transform()->Find("buyCount")->gameObject()->GetComponent<eng::Text>()->text,
                  std::to_string(c.kind * 100));
        ASSERT_TRUE(Press("buyBtn"));
        EXPECT_EQ(Player().monsterUnclock[static_cast<std::size_t>(c.kind)], c.isBought);
        EXPECT_EQ(StoredUnlocks()[static_cast<std::size_t>(c.kind)], c.isBought);
        EXPECT_EQ(Saved().coins, c.isBought ? c.coins - c.kind * 100 : c.coins);
        EXPECT_EQ(IsShown(chose->startBtn), c.isBought);
        EXPECT_EQ(IsShown(chose->buyBtn), !c.isBought);
        EXPECT_EQ(IsShown(chose->videoBtn), !c.isBought);
        EXPECT_EQ(IsChildShown(chose->rawImage.Get(), "unlock"), c.isBought);
        EXPECT_EQ(IsChildShown(chose->rawImage.Get(), "lock"), !c.isBought);
        Ui().HideView(PathData::View_ChoseView);
        // The screen is hidden before the offer is due, so this also shows that the offer does not
        // depend on the selection staying open.
        RunFor(1.5);   // closed, and the offer of a refused purchase has come
        const bool hasOffer = Ui().GetView<BaseView>(PathData::View_AddView) != nullptr;
        EXPECT_EQ(hasOffer, !c.isBought);
        // Closed before the next case, which would otherwise find this offer and take it for its
        // own.
        if (hasOffer) Ui().HideView(PathData::View_AddView);
        RunFor(0.5);
    }
}

TEST_F(ChoseViewTest, ARefusedPurchaseToastsAtOnceAndOffersGenesASecondLaterOverTheOpenScreen) {
    Saved().coins = 250;
    ChoseView* chose = Open();
    ASSERT_NE(chose, nullptr);
    SelectWithArrows(3);
    // Taken before the press, on the clock that runs in real time, to measure the delay from the
    // press itself.
    const double pressed = world.clock().unscaledTime();
    ASSERT_TRUE(Press("buyBtn"));
    ASSERT_TRUE(RunUntil([&] { return ToastsSaying(kNoGenes) == 1; }, 0.1));
    // Stops as soon as the offer begins to load, so that loading time is not counted as delay. A
    // timeout needs no check of its own: after 2 s the comparison below fails.
    RunUntil([] { return Ui().IsViewOpenOrLoading(PathData::View_AddView); }, 2.0);
    EXPECT_NEAR(world.clock().unscaledTime() - pressed, ChoseView::kAddViewDelay, 0.05) << "the offer a second later";
    ASSERT_TRUE(RunUntil([] { return Ui().GetView<BaseView>(PathData::View_AddView) != nullptr; }));
    EXPECT_EQ(View(), chose) << "the selection stays open under the offer";
    EXPECT_EQ(Saved().coins, 250);
}

TEST_F(ChoseViewTest, AVideoUnlocksTheKindAndKeepsItAtOnceOrChangesNothingWithoutAdvert) {
    // The run without an advert must come first. The other one unlocks kind 5, and that stays
    // unlocked for the rest of the test.
    for (const bool hasAdvert : {false, true}) {
        SCOPED_TRACE(hasAdvert ? "with an advert" : "without an advert");
        eng::AdService::Install(eng::AdService::Create(hasAdvert ? eng::AdsMode::Instant : eng::AdsMode::Off));
        ChoseView* chose = Open();
        ASSERT_NE(chose, nullptr);
        SelectWithArrows(5);
        ASSERT_FALSE(Player().monsterUnclock[5]);
        ASSERT_TRUE(Press("videoBtn"));
        RunFor(0.2);
        EXPECT_EQ(Player().monsterUnclock[5], hasAdvert);
        EXPECT_EQ(StoredUnlocks()[5], hasAdvert) << "saved with the unlock";
        EXPECT_EQ(IsShown(chose->startBtn), hasAdvert);
        EXPECT_EQ(IsShown(chose->videoBtn), !hasAdvert);
        EXPECT_EQ(Saved().coins, 0);
        Ui().HideView(PathData::View_ChoseView);
        RunFor(0.5);
    }
}

TEST_F(ChoseViewTest, TheGeneButtonPaysTheVideoRewardToTheScreensCounter) {
    ChoseView* chose = Open();
    ASSERT_NE(chose, nullptr);
    Player().Level = 12;
    eng::Text* counter = chose->view->transform()->Find("top/powerGroup/coinText")->gameObject()->GetComponent<eng::Text>();
    ASSERT_TRUE(Press("addBtn"));
    RunFor(1.4);
    // The saved total and the text are checked separately, because the right number in the data
    // does not prove that the counter on the screen was refreshed.
    EXPECT_EQ(Saved().coins, 600);
    EXPECT_EQ(counter->text, "600");
}

TEST_F(ChoseViewTest, EachOpeningAsksForAnInterstitial) {
    int interstitials = 0;
    eng::AdService::Install(std::make_unique<CountingAdService>(&interstitials));
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(interstitials, 1);
    ASSERT_TRUE(Press("closeBtn"));
    RunFor(0.5);   // the start screen is back
    // Read again here, because the screens shown in between may have asked for interstitials too.
    // Only the difference made by the second opening counts.
    const int before = interstitials;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(interstitials, before + 1);
}

// ---- leaving the screen

TEST_F(ChoseViewTest, StartingSavesTheKindSwapsTheModelResetsTheRunAndOpensTheHud) {
    // Kind 1 is unlocked so that it can be started. The other values are set away from what a new
    // run begins with, so that the reset can be seen: 11 must become 1 and 30 must become 100.
    Player().monsterUnclock[1] = true;
    Player().extraAtkValue = 11;
    Player().moistrue = 30;
    Saved().isFirst = true;
    ChoseView* chose = Open();
    ASSERT_NE(chose, nullptr);
    SelectWithArrows(1);
    ASSERT_TRUE(WaitForModel(1));
    ASSERT_TRUE(Press("startBtn"));

    // Checked right after the press, with no extra waiting: the view is no longer found, the
    // camera is off and the model is gone at once.
    EXPECT_EQ(View(), nullptr);
    EXPECT_FALSE(previewCamera->enabled());
    EXPECT_TRUE(PreviewModels().empty());
    EXPECT_EQ(Player().modelType, 1);
    // Only the one kind before it counts, so the level is 1 plus the upLevel of row 0.
    EXPECT_EQ(Player().Level, 1 + Row(0).upLevel);
    EXPECT_EQ(player->monsterType, MonsterType::DaXie);
    // Exactly one live model: the creature must not keep its old body beside the new one.
    ASSERT_EQ(LiveChildren(playerObject->transform()).size(), 1u);
    EXPECT_EQ(LiveChildren(playerObject->transform())[0]->name, "Prefabs/Monster/" + Row(1).name);
    EXPECT_EQ(Player().extraAtkValue, 1) << "the run's bonuses start anew";
    EXPECT_EQ(Player().moistrue, 100);
    EXPECT_FALSE(Saved().isFirst);
    // The game's screen loads after the press, so it has to be awaited before it can be compared
    // with the manager's reference.
    ASSERT_TRUE(RunUntil([] { return Ui().GetView<GameView>(PathData::View_GameView) != nullptr; }));
    EXPECT_EQ(GameManager::GetInstance()->gameView.Get(), Ui().GetView<GameView>(PathData::View_GameView));
    RunFor(0.3);
    EXPECT_EQ(CountNamed(PathData::View_ChoseView), 0) << "closed by its hide animation";
}

TEST_F(ChoseViewTest, TheGameStartsRunningWhateverPausesCameAndWentBefore) {
    GameManager* manager = GameManager::GetInstance();
    struct Case {
        const char* before;
        bool isOfferOverTheSelection;   // a refused purchase's coin offer, opened and closed
        // A plain function pointer, which fits because the lambdas capture nothing; the manager
        // comes in as the argument.
        void (*history)(GameManager*);
    };
    const std::vector<Case> cases = {
        {"nothing", false, [](GameManager*) {}},
        {"a dialog paused and closed", false, [](GameManager* m) { m->SetGameState(GameState::Stop); m->RecoverState(); }},
        {"a dialog closed, then the start screen opened and closed", false,
         [](GameManager* m) {
             m->SetGameState(GameState::Stop);
             m->RecoverState();
             m->IsStopGame(true);
             m->RecoverState();   // the start screen's hide exchanges the states as well
         }},
        {"the coin offer over the selection", true, [](GameManager*) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // RecoverState exchanges the two states, so a value left in either of them would reach the
        // next case. Both are reset, and the pause is lifted on the next line.
        manager->gameState = manager->preState = GameState::Play;
        manager->IsStopGame(false);
        c.history(manager);
        ChoseView* chose = Open();
        ASSERT_NE(chose, nullptr);
        if (c.isOfferOverTheSelection) {
            SelectWithArrows(3);
            ASSERT_TRUE(Press("buyBtn"));
            ASSERT_TRUE(RunUntil([] { return Ui().GetView<BaseView>(PathData::View_AddView) != nullptr; }));
            RunFor(1.1);
            Ui().HideView(PathData::View_AddView);
            RunFor(0.5);
            // Back to the first kind, which is unlocked. On the locked kind 3 there is no start
            // button to press.
            SelectWithArrows(0);
        }
        ASSERT_TRUE(Press("startBtn"));
        EXPECT_TRUE(manager->CheckGameState(GameState::Play));
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
        // Lets the closing and the opening screens finish before the next case shows the selection
        // again.
        RunFor(0.5);
    }
}

TEST_F(ChoseViewTest, ClosingGoesBackToTheStartScreenAndPutsThePreviewAway) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForModel(0));
    // The model of kind 1 is only requested here, and the screen closes before it can arrive.
    ASSERT_TRUE(Press("downBtn"));   // a model on its way
    ASSERT_TRUE(Press("closeBtn"));
    EXPECT_EQ(View(), nullptr);
    EXPECT_FALSE(previewCamera->enabled());
    EXPECT_TRUE(PreviewModels().empty());
    ASSERT_TRUE(RunUntil([] { return Ui().GetView<BaseView>(PathData::View_StartView) != nullptr; }));
    // Long enough for the hide animation to end, and a last chance for the outstanding model to
    // appear.
    RunFor(0.3);
    EXPECT_EQ(CountNamed(PathData::View_ChoseView), 0);
    EXPECT_TRUE(PreviewModels().empty()) << "a model on its way when the screen closed never arrives";
}

// ---- layout

struct Phone {
    int width, height;
};
// GoogleTest finds this by the argument's type and prints sizes such as 1920x1080 in failure
// messages. It must stay in the same namespace as Phone.
void PrintTo(const Phone& phone, std::ostream* out) { *out << phone.width << "x" << phone.height; }

// The base already is a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ChoseLayoutTest : public ChoseViewTest, public ::testing::WithParamInterface<Phone> {
protected:
    ChoseLayoutTest() {
        eng::Screen::SetSize(GetParam().width, GetParam().height);
        // The scale factor follows from the screen size, so it is worked out anew after the change
        // and before a view is opened.
        canvasObject->GetComponent<eng::Canvas>()->Refresh();
    }
    Box ScreenArea() const {
        return {"screen", glm::vec2(0.f), glm::vec2(static_cast<float>(GetParam().width), static_cast<float>(GetParam().height))};
    }
    // Turns layout units into screen pixels: at a scale factor of 0.5, 100 units are 50 pixels.
    float Units(float layoutUnits) const { return layoutUnits * canvasObject->GetComponent<eng::Canvas>()->scaleFactor(); }

    // The buttons shown now: on the screen, a thumb wide, none on another.
    void ExpectButtonsApart(const ChoseView* chose) const {
        std::vector<Box> shown;
        for (eng::Button* button : chose->gameObject()->GetComponentsInChildren<eng::Button>()) {
            // Items may lie outside the viewport while scrolled away, so the rule that everything
            // is on the screen does not suit them.
            if (button->transform()->IsChildOf(chose->list.Get())) continue;   // the items, below
            shown.push_back(ScreenBox(button->gameObject()));
        }
        // Keeps the loops below from passing on an empty list. Up, down, close, genes and the four
        // animation buttons make 8. An unlocked kind adds start, which makes 9; a locked one adds
        // buy and video, which makes 10.
        EXPECT_GE(shown.size(), 9u);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(shown[i].Inside(ScreenArea())) << shown[i].name;
            EXPECT_GE(shown[i].ShortSide(), Units(100.f) - 0.5f) << shown[i].name;
            // Starts after i, so each pair is compared once and no button with itself.
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(shown[i].Overlaps(shown[j])) << shown[i].name << " overlaps " << shown[j].name;
            }
        }
    }
};

TEST_P(ChoseLayoutTest, TheDialogFitsAndItsButtonsStayApartForLockedAndUnlockedKinds) {
    ChoseView* chose = Open();
    ASSERT_NE(chose, nullptr);
    const Box dialog = ScreenBox(chose->view.Get());
    EXPECT_TRUE(dialog.Inside(ScreenArea()));
    // The dialog may not stretch across a wider phone. It stops at 1800 units and stays in the
    // middle, as the next check shows.
    EXPECT_LE(dialog.max.x - dialog.min.x, Units(1800.f) + 0.5f);
    EXPECT_NEAR((dialog.min.x + dialog.max.x) * 0.5f, GetParam().width * 0.5f, 0.5f);
    for (int kind : {0, 1}) {   // unlocked, then locked
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        SelectWithArrows(kind);
        ASSERT_EQ(IsShown(chose->startBtn), kind == 0);
        ExpectButtonsApart(chose);
    }
}

TEST_P(ChoseLayoutTest, TheItemsFillTheListColumnOneUnderAnother) {
    ChoseView* chose = Open();
    ASSERT_NE(chose, nullptr);
    // The list's parent is the window that the items scroll behind; the list itself may be taller.
    const Box viewport = ScreenBox(chose->list->parent()->gameObject());
    const std::vector<eng::GameObject*> items = Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Box item = ScreenBox(items[i]);
        EXPECT_GE(item.min.x, viewport.min.x - 0.5f) << i;
        EXPECT_LE(item.max.x, viewport.max.x + 0.5f) << i;
        EXPECT_GE(item.ShortSide(), Units(100.f)) << i;
        if (i > 0) {
            // Comparing neighbours is enough for a column, where an item that slips would meet the
            // one before it first.
            EXPECT_FALSE(item.Overlaps(ScreenBox(items[i - 1]))) << i;
        }
    }
    // The selection scrolled to is inside the viewport at both ends of the list.
    for (const char* arrow : {"upBtn", "downBtn"}) {
        // From the first kind the up arrow wraps to the last, and the down arrow then wraps back,
        // so the two presses reach both ends.
        ASSERT_TRUE(Press(arrow));
        RunFor(0.3);
        // Uses the items fetched before the presses, which relies on a change of selection keeping
        // the items and not building the list anew.
        const Box selected = ScreenBox(items[static_cast<std::size_t>(chose->selectIndex)]);
        EXPECT_TRUE(selected.Inside(viewport)) << arrow;
    }
}

TEST_P(ChoseLayoutTest, EveryKindsCaptionsFitTheirBoxes) {
    ChoseView* chose = Open();
    ASSERT_NE(chose, nullptr);
    // Puts seven digits in the gene counter, so its box is tested with a long number too.
    DataManager::GetInstance().UpdateCoins(9999999);
    for (int kind = 0; kind < KindCount(); ++kind) {
        SelectWithArrows(kind);
        for (eng::Text* text : chose->gameObject()->GetComponentsInChildren<eng::Text>()) {
            // A text without content takes no width and may sit in a box of any size.
            if (text->text.empty()) continue;
            const eng::Rect rect = text->rectTransform()->rect();
            EXPECT_LE(text->preferredWidth(), rect.width + 0.5f) << "kind " << kind << ": " << text->text;
            // The width check does not notice a box that is too low, so a line of the font must
            // also fit its height.
            EXPECT_LE(static_cast<float>(text->fontSize), rect.height + 0.5f) << text->gameObject()->name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LandscapePhones, ChoseLayoutTest, ::testing::Values(Phone{1920, 1080}, Phone{2520, 1080}),
                         [](const ::testing::TestParamInfo<Phone>& info) {
                             // Test names may hold only letters, digits and underscores, which
                             // "1920x1080" keeps to.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// ---- the list item template

TEST_F(ChoseViewTest, TheListItemTemplateIsOneButtonWithAnIconAndAHiddenHighlight) {
    // This is the template itself and not a copy in the scene, so the highlight is judged below by
    // its own switch, activeSelf.
    eng::GameObject* item = ResManager::GetInstance().Load<eng::GameObject>(PathData::Pre_ChoseItem);
    ASSERT_NE(item, nullptr);
    // The argument true includes inactive children, so a second button inside a hidden part would
    // be found as well.
    EXPECT_EQ(item->GetComponentsInChildren<eng::Button>(true).size(), 1u);
    EXPECT_NE(item->GetComponent<eng::Button>(), nullptr) << "the whole item takes the touch";
    eng::Transform* icon = item->transform()->Find("icon");
    eng::Transform* select = item->transform()->Find("select");
    ASSERT_TRUE(icon && select);
    EXPECT_NE(icon->gameObject()->GetComponent<eng::Image>(), nullptr);
    EXPECT_FALSE(select->gameObject()->activeSelf());
    for (eng::Image* image : item->GetComponentsInChildren<eng::Image>(true)) {
        // The item's own image is left out, because it is the one that has to catch the touch for
        // the button.
        if (image->gameObject() == item) continue;
        EXPECT_FALSE(image->raycastTarget) << image->gameObject()->name << " would take the touch";
    }
    // Siblings are drawn in order, later ones on top, so the highlight needs the lower index.
    EXPECT_LT(select->GetSiblingIndex(), icon->GetSiblingIndex()) << "the icon is drawn over the highlight";
}

}  // namespace
