/*
 * Runs scene switches, synchronous and asynchronous, on a live world whose scenes, prefab and
 * icons are written to a temporary asset root. The fixture starts in the scene "Old" with a
 * surviving "Keeper" object, and the tests ask for a load, tick the world and look at which
 * objects can be found. Probe components record what they saw in Awake and LateUpdate, since the
 * order inside a frame cannot be read from outside. The awake counter is shared by all tests in
 * the process, so the fixture resets it. A requested load takes effect only through ticks.
 */
#include <stb_image_write.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/LoadWorker.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Scenes.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Scenes;
using nlohmann::json;
using tarsuvo_test::LogCapture;
using tarsuvo_test::TempAssetRoot;

constexpr double kFrame = 1.0 / 60;

// A function-local static, so probes built from JSON can reach it without a pointer to the test.
// It outlives a single test and has to be set back to zero before counting.
int& AwakeCount() {
    static int count = 0;
    return count;
}

// Remembers whether its reference was already filled in when Awake ran. Looking at partner after
// the load could not tell a late resolve from an early one.
class ScProbe : public eng::Component {
public:
    Ref<GameObject> partner;
    bool sawPartner = false;
    void Awake() override {
        ++AwakeCount();
        sawPartner = static_cast<bool>(partner);
    }
};

class ScIconHolder : public eng::Component {
public:
    std::shared_ptr<eng::Sprite> icon;
};

// Lives on a persistent object and watches the frame in which a switch happens.
class ScWatcher : public eng::Component {
public:
    std::string loadInUpdate;
    // Both flags are overwritten in each LateUpdate, so after a tick they describe that tick
    // alone.
    bool oldSeenInLateUpdate = false;
    bool newSeenInLateUpdate = false;
    void Update() override {
        // The exchange clears the name before the load is asked for, so one assignment by a test
        // gives one load and not one per frame.
        if (!loadInUpdate.empty()) Scenes::Load(std::exchange(loadInUpdate, {}));
    }
    void LateUpdate() override {
        oldSeenInLateUpdate = GameObject::Find("OldThing") != nullptr;
        newSeenInLateUpdate = GameObject::Find("Manager") != nullptr;
    }
    // Takes the operation by value: a coroutine keeps its own copy of a value parameter while
    // suspended, whereas a reference could dangle by the time it resumes.
    eng::Routine WaitFor(std::shared_ptr<eng::SceneLoadOperation> op) {
        co_await eng::Until(op);
        resumedWithProgress = op->progress();
    }
    // Negative until the routine gets past its wait, a value no progress has, so a routine that
    // never resumed is told apart from one that resumed early.
    float resumedWithProgress = -1.f;
};

// The strings here are the keys used in the JSON below, so a renamed field must change in both
// places. ScWatcher needs no entry because the fixture adds it from C++.
ENG_REGISTER_COMPONENT(ScProbe).Field("partner", &ScProbe::partner);
ENG_REGISTER_COMPONENT(ScIconHolder).Field("icon", &ScIconHolder::icon);

constexpr const char* kOldScene = R"({"name": "Old", "objects": [{"name": "OldThing"}, {"name": "OldOther"}]})";
// Loads with four probes: on Player, on Arm, on Crate through the scene's own component list, and
// on the Lid that comes with the prefab. The awake counts of 4 below rest on this, so adding a
// probe here changes them.
constexpr const char* kGameScene = R"({"name": "GameScene", "objects": [
  {"name": "Manager", "children": [{"name": "Slot"}]},
  {"name": "Player", "tag": "Player", "layer": "Player",
   "components": [{"type": "ScProbe", "partner": {"ref": "/Manager/Slot"}}],
   "children": [{"name": "Arm", "components": [{"type": "ScProbe", "partner": {"ref": "Player"}}]}]},
  {"name": "Crate", "prefab": "Prefabs/Crate", "components": [{"type": "ScProbe", "partner": {"ref": "Manager"}}]}
]})";
// The root is called "Box" here but is found as "Crate" in the scene, whose entry names it anew.
// The lid's reference points at the prefab's own root.
constexpr const char* kCrate = R"({"name": "Box", "components": [{"type": "ScIconHolder", "icon": "Icon/crate"}],
  "children": [{"name": "Lid", "components": [{"type": "ScProbe", "partner": {"ref": ""}}]}]})";

class SceneTest : public testing::Test {
protected:
    void SetUp() override {
        AwakeCount() = 0;
        assets.Write("Scenes/Old.scene.json", kOldScene);
        assets.Write("Scenes/GameScene.scene.json", kGameScene);
        assets.Write("Scenes/Broken.scene.json", R"({"objects": {"name": "x"}})");
        assets.Write("Prefabs/Crate.prefab.json", kCrate);
        WriteIcon("Icon/crate");
        Scenes::Load("Old");
        // Load only asks for the switch; this tick carries it out, so that "Old" is active before
        // the test body starts.
        world.Tick(kFrame);
        // Made after the first switch, so the watcher's flags are still false when a test begins.
        keeper = GameObject::Create("Keeper");
        eng::DontDestroyOnLoad(keeper);
        watcher = keeper->AddComponent<ScWatcher>();
        AwakeCount() = 0;
    }
    void WriteIcon(const std::string& path) {
        const std::uint8_t pixel[4] = {1, 2, 3, 4};
        // The PNG writer creates a file but no folders, so the parent has to exist first.
        std::filesystem::create_directories((assets.root() / path).parent_path());
        ASSERT_NE(stbi_write_png((assets.root() / (path + ".png")).c_str(), 1, 1, 4, pixel, 4), 0);
    }
    // Ticks until the operation reaches `progress` (or is done), at most `frames` frames.
    void TickUntil(const eng::SceneLoadOperation& op, float progress, int frames = 2000) {
        // The frame limit turns a load that hangs into a failed expectation instead of an endless
        // test. Waiting for the background work after each tick lets the next one find it
        // finished, so the outcome does not hang on thread timing.
        for (int i = 0; i < frames && !op.isDone() && op.progress() < progress; ++i) {
            world.Tick(kFrame);
            eng::Resources::WaitForBackgroundWork();
        }
    }

    // Declared before the world, so it is destroyed after it and the files are there as long as
    // the world is.
    TempAssetRoot assets;
    eng::World world;
    GameObject* keeper = nullptr;
    ScWatcher* watcher = nullptr;
};

// ---------------------------------------------------------------------------------------------
// synchronous loads

TEST_F(SceneTest, LoadSwitchesAfterTheFrame) {
    ASSERT_TRUE(GameObject::Find("OldThing"));
    EXPECT_EQ(world.activeSceneName, "Old");
    // A Ref turns false once its object is destroyed, so it can be asked after the switch, when a
    // plain pointer would dangle.
    Ref<GameObject> old = GameObject::Find("OldThing");
    Scenes::Load("GameScene");
    EXPECT_TRUE(old) << "nothing switches inside the call";
    EXPECT_FALSE(GameObject::Find("Manager"));
    world.Tick(kFrame);
    EXPECT_TRUE(watcher->oldSeenInLateUpdate) << "the old scene lasts the whole frame";
    EXPECT_FALSE(old);
    EXPECT_FALSE(GameObject::Find("OldOther"));
    EXPECT_EQ(GameObject::Find("Keeper"), keeper) << "marked to survive";
    EXPECT_TRUE(GameObject::Find("Manager"));
    EXPECT_EQ(GameObject::FindWithTag("Player")->name, "Player");
    EXPECT_EQ(world.activeSceneName, "GameScene");
    EXPECT_EQ(AwakeCount(), 4);
}

// Here the request comes from inside Update, yet LateUpdate of the same frame must still see the
// old scene and nothing of the new one.
TEST_F(SceneTest, LoadCalledDuringAFrameSwitchesAfterThatFrame) {
    watcher->loadInUpdate = "GameScene";
    world.Tick(kFrame);
    EXPECT_TRUE(watcher->oldSeenInLateUpdate);
    EXPECT_FALSE(watcher->newSeenInLateUpdate);
    EXPECT_FALSE(GameObject::Find("OldThing"));
    EXPECT_TRUE(GameObject::Find("Manager"));
}

TEST_F(SceneTest, ReferencesAreRelativeToTheScene) {
    Scenes::Load("GameScene");
    world.Tick(kFrame);
    GameObject* player = GameObject::Find("Player");
    GameObject* crate = GameObject::Find("Crate");
    ASSERT_TRUE(player && crate);
    EXPECT_EQ(player->GetComponent<ScProbe>()->partner.Get(), GameObject::Find("Slot"));
    EXPECT_TRUE(player->GetComponent<ScProbe>()->sawPartner) << "resolved before Awake";
    EXPECT_EQ(player->transform()->Find("Arm")->gameObject()->GetComponent<ScProbe>()->partner.Get(), player);
    // A nested prefab keeps its own references; the scene's override names scene objects.
    EXPECT_EQ(crate->GetComponent<ScProbe>()->partner.Get(), GameObject::Find("Manager"));
    EXPECT_EQ(crate->transform()->Find("Lid")->gameObject()->GetComponent<ScProbe>()->partner.Get(), crate);
    // Compares pointers: the field must hold the very sprite that the resource cache hands out,
    // not a second copy.
    EXPECT_EQ(crate->GetComponent<ScIconHolder>()->icon, eng::Resources::Load<eng::Sprite>("Icon/crate"));
}

TEST_F(SceneTest, MissingOrBrokenSceneSwitchesNothing) {
    std::string endless = "{\"objects\": [";
    // Each round opens an object and a list, so with the two opened above the text is 100002
    // levels deep, far beyond the limit of 128. A parser that recursed without a limit could run
    // out of stack here.
    for (int i = 0; i < 50000; ++i) endless += "{\"children\": [";
    assets.Write("Scenes/Endless.scene.json", endless);
    struct Case {
        const char* name;
        const char* line;
        const char* error;   // what the asynchronous load ends with
    };
    // The cases share one world, so each has to leave "Old" in place for the next.
    for (const Case& c :
         {Case{"Nope", "Resources: error: no Scene at 'Scenes/Nope'", "'Scenes/Nope' is not in the asset roots"},
          Case{"Broken", "Scenes: error: cannot load 'Scenes/Broken': \"objects\" must be a list",
               "'Scenes/Broken': \"objects\" must be a list"},
          Case{"Endless", "Scenes: error: cannot load 'Scenes/Endless': not valid JSON",
               "arrays and objects nested more than 128 levels deep"},
          Case{"../Old", "Resources: error: refused path 'Scenes/../Old'", "'Scenes/../Old' is not in the asset roots"}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Scenes::Load(c.name);
        world.Tick(kFrame);
        auto op = Scenes::LoadAsync(c.name);
        // Even a scene that cannot be found does not fail inside the call; the caller gets an
        // operation that ends later.
        EXPECT_FALSE(op->isDone());
        world.Tick(kFrame);
        eng::Resources::WaitForBackgroundWork();
        world.Tick(kFrame);
        EXPECT_TRUE(op->isDone());
        EXPECT_NE(op->error().find(c.error), std::string::npos) << op->error();
        EXPECT_TRUE(GameObject::Find("OldThing"));
        EXPECT_EQ(world.activeSceneName, "Old");
        // One line from the synchronous load and one from the asynchronous one, both with the same
        // wording, and nothing else logged.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log.Count(c.line), 2);
    }
}

// ---------------------------------------------------------------------------------------------
// asynchronous loads

TEST_F(SceneTest, AsyncProgressRisesOverManyFramesUntilTheSwitch) {
    json objects = json::array();
    for (int i = 0; i < 200; ++i) {
        // The extra braces make "components" a list that holds one object. With i % 20, Thing0 and
        // Thing20 share Icon/i0, so 200 objects name 20 icons.
        json entry = {{"name", "Thing" + std::to_string(i)},
                      {"components", {{{"type", "ScIconHolder"}, {"icon", "Icon/i" + std::to_string(i % 20)}}}}};
        // Every tenth object is a crate, which gives 20 lids and so the 20 awakenings expected
        // after the switch.
        if (i % 10 == 0) entry["prefab"] = "Prefabs/Crate";
        objects.push_back(entry);
    }
    for (int i = 0; i < 20; ++i) WriteIcon("Icon/i" + std::to_string(i));
    assets.Write("Scenes/Big.scene.json", json{{"name", "Big"}, {"objects", objects}}.dump());

    auto op = Scenes::LoadAsync("Big");
    EXPECT_EQ(op->progress(), 0.f);
    EXPECT_FALSE(op->isDone());
    std::vector<float> seen;
    int frames = 0;
    for (; frames < 2000 && !op->isDone(); ++frames) {
        world.Tick(kFrame);
        eng::Resources::WaitForBackgroundWork();
        // Sampled once per tick, so the last entry belongs to the tick that switched and the one
        // before it to the last tick with the old scene.
        seen.push_back(op->progress());
        if (!op->isDone()) {
            EXPECT_FALSE(GameObject::Find("Thing0")) << "invisible until the switch";
            EXPECT_EQ(AwakeCount(), 0);
            EXPECT_TRUE(GameObject::Find("OldThing"));
        }
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress never goes down";
    EXPECT_GE(frames, 200 / static_cast<int>(eng::SceneLoader::kItemsPerFrame)) << "the work is spread over frames";
    EXPECT_GE(std::set<float>(seen.begin(), seen.end()).size(), 10u) << "a loading bar moves";
    // Allowed from the start, it switches right after the frame that built the last object.
    EXPECT_GT(seen[seen.size() - 2], 0.85f);
    EXPECT_LE(seen[seen.size() - 2], 0.9f);
    EXPECT_EQ(seen.back(), 1.f);
    EXPECT_FALSE(GameObject::Find("OldThing"));
    EXPECT_TRUE(GameObject::Find("Thing199"));
    EXPECT_EQ(GameObject::Find("Thing0")->transform()->Find("Lid")->name(), "Lid");
    EXPECT_EQ(AwakeCount(), 20) << "the crates' lids";
    EXPECT_EQ(world.activeSceneName, "Big");
    // Everything the scene named was loaded ahead: nested prefab, the icons it names, the icons in fields.
    LogCapture log;
    EXPECT_TRUE(eng::Resources::Load<eng::Sprite>("Icon/crate"));
    EXPECT_TRUE(eng::Resources::Load<eng::Sprite>("Icon/i19"));
    // The 20 numbered icons, the crate's icon and the crate prefab make 22.
    EXPECT_GE(eng::Resources::cachedCount(), 22u);
}

TEST_F(SceneTest, HeldActivationKeepsTheOldSceneAndHidesTheNewOne) {
    auto op = Scenes::LoadAsync("GameScene");
    // Set before the first tick, so the load has no chance to switch on its own.
    op->allowSceneActivation = false;
    TickUntil(*op, 0.9f);
    ASSERT_FLOAT_EQ(op->progress(), 0.9f);
    // Taken once progress stands at 0.9; an unchanged count after ten more ticks shows that
    // nothing more is built or destroyed while the load is held.
    const std::size_t objectsWhileHeld = world.objectCount();
    for (int i = 0; i < 10; ++i) world.Tick(kFrame);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(GameObject::Find("OldThing"));
    EXPECT_FALSE(GameObject::Find("Manager")) << "built but staged";
    EXPECT_FALSE(GameObject::FindWithTag("Player"));
    EXPECT_EQ(AwakeCount(), 0);
    EXPECT_EQ(world.objectCount(), objectsWhileHeld);
    EXPECT_EQ(world.activeSceneName, "Old");

    op->allowSceneActivation = true;
    world.Tick(kFrame);
    EXPECT_TRUE(watcher->oldSeenInLateUpdate) << "the switch waits for the end of the frame";
    EXPECT_FALSE(watcher->newSeenInLateUpdate);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.f);
    EXPECT_EQ(op->error(), "") << "a load that switched has no failure to tell";
    EXPECT_FALSE(GameObject::Find("OldThing"));
    EXPECT_TRUE(GameObject::Find("Manager"));
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(AwakeCount(), 4);
    EXPECT_EQ(GameObject::Find("Player")->GetComponent<ScProbe>()->partner.Get(), GameObject::Find("Slot"));
    EXPECT_EQ(world.activeSceneName, "GameScene");
}

TEST_F(SceneTest, RoutineWaitsForTheSceneLoad) {
    auto op = Scenes::LoadAsync("GameScene");
    // The watcher sits on the keeper, which survives the switch, so its routine is still there to
    // be resumed.
    watcher->StartRoutine(watcher->WaitFor(op));
    TickUntil(*op, 1.f);
    ASSERT_TRUE(op->isDone());
    // The operation finishes at the end of a tick, so the routine is given one more to notice it.
    world.Tick(kFrame);
    EXPECT_EQ(watcher->resumedWithProgress, 1.f);
}

TEST_F(SceneTest, SecondAsyncLoadWaitsForTheFirst) {
    auto first = Scenes::LoadAsync("GameScene");
    auto second = Scenes::LoadAsync("Old");
    TickUntil(*first, 1.f);
    ASSERT_TRUE(first->isDone());
    // The first switch must not finish or drop the second load, which goes on from here and brings
    // "Old" back.
    EXPECT_FALSE(second->isDone());
    EXPECT_TRUE(GameObject::Find("Manager"));
    TickUntil(*second, 1.f);
    ASSERT_TRUE(second->isDone());
    EXPECT_FALSE(GameObject::Find("Manager"));
    EXPECT_TRUE(GameObject::Find("OldThing"));
    EXPECT_EQ(world.activeSceneName, "Old");
}

// Under automation a load must take the same frames whatever the machine is doing: the bot and
// the end-to-end runs replay a seed frame for frame. A busy loader thread (here: a job that
// holds it) must not add frames, and the slices are counted in items, not milliseconds.
TEST_F(SceneTest, FrameLockedLoadTakesTheSameFramesWhenTheLoaderIsBusy) {
    // Two scenes of the same shape with icons of their own, so neither finds the other's in the cache.
    for (const std::string scene : {"Quiet", "Busy"}) {
        json objects = json::array();
        for (int i = 0; i < 40; ++i)
            objects.push_back({{"name", scene + std::to_string(i)},
                               {"components", {{{"type", "ScIconHolder"}, {"icon", "Icon/" + scene + std::to_string(i % 4)}}}}});
        for (int i = 0; i < 4; ++i) WriteIcon("Icon/" + scene + std::to_string(i));
        assets.Write("Scenes/" + scene + ".scene.json", json{{"name", scene}, {"objects", objects}}.dump());
    }

    // Not tied to this world, so it has to be switched off again below or later tests would run
    // frame-locked too.
    eng::LoadWorker::SetFrameLocked(true);
    auto framesToLoad = [&](const std::string& scene, std::chrono::milliseconds busy) {
        auto op = Scenes::LoadAsync(scene);
        // Both runs post a job, the quiet one with no delay, so they differ in the length of the
        // sleep alone.
        eng::LoadWorker::Post([busy] { std::this_thread::sleep_for(busy); });
        int frames = 0;
        // Does not wait for background work as TickUntil does; that would hide the very delay
        // being tested.
        while (frames < 500 && !op->isDone()) {
            world.Tick(kFrame);
            ++frames;
        }
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // lambda that returns a number.
        EXPECT_TRUE(op->isDone());
        EXPECT_TRUE(GameObject::Find(scene + "39"));
        return frames;
    };
    const int quiet = framesToLoad("Quiet", std::chrono::milliseconds(0));
    const int busy = framesToLoad("Busy", std::chrono::milliseconds(60));
    eng::LoadWorker::SetFrameLocked(false);
    EXPECT_EQ(busy, quiet);
    EXPECT_GE(quiet, 40 / static_cast<int>(eng::SceneLoader::kItemsPerFrame)) << "still spread over frames";
}

}  // namespace
