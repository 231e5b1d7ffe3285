// Food props: the row found by name, the part that is outlined and hidden, what eating gives,
// and the 30 s of real time before the prop is ripe again.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Listener.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/framework/EventManager.h"
#include "game/player/PropCtrl.h"
#include "tests/fixtures/fight/DevourWorld.h"

namespace {

// Far from the creature, so the trigger never sees it.
const glm::vec3 kAway(20.f, 0.f, 20.f);

// Fixture for props standing in a world with a saved game. Its constructor runs before each test
// body, so the stats checked after eating start from 100 health, 50 moisture and 40 hunger.
class PropCtrlTest : public tarsuvo_test::DevourWorld {
protected:
    PropCtrlTest() {
        // Room to see every gain: the saved values sit in the middle of their ranges.
        Saved().HP = 100;
        Saved().moistrue = 50;
        Saved().hungry = 40;
        DataManager::GetInstance().SaveGameData();
    }
};

TEST_F(PropCtrlTest, FindsItsRowByItsNameTheLastOfSeveral) {
    auto props = Props();
    // The copy keeps the name of the first row, so two rows now answer to the same name and only
    // hp and waitTime tell them apart.
    PropData second = props[0];
    second.hp = 77;
    second.waitTime = 4;
    props.push_back(second);
    JsonConfigData::SetForTests(Monsters(), props, Sundries());

    PropCtrl* berry = MakeProp("D_Berry_Tree", kAway);
    EXPECT_EQ(berry->propData.hp, 77);
    EXPECT_EQ(berry->propData.waitTime, 4);
    PropCtrl* coconut = MakeProp("C_Coconut", kAway + glm::vec3(2.f, 0.f, 0.f));
    // The coconut still gets the row at index 1, so the later duplicate wins only for its own name
    // and not for other props.
    EXPECT_EQ(coconut->propData, props[1]);
    EXPECT_TRUE(berry->isReady);
    EXPECT_TRUE(coconut->isReady);
}

TEST_F(PropCtrlTest, APropWithoutARowSaysHowToNameIt) {
    tarsuvo_test::LogCapture log;
    PropCtrl* prop = MakeProp("Mushroom", kAway);
    EXPECT_EQ(log.Count("no row named 'Mushroom' in the prop table"), 1);
    EXPECT_EQ(prop->propData, PropData{});
    EXPECT_TRUE(prop->isReady);
}

TEST_F(PropCtrlTest, OutlinesAndHidesItsHideNodeOrItselfWhenItHasNoChildren) {
    // The last argument decides whether the prop gets a "hideNode" child. With true the outline
    // goes to that child, with false to the prop's own object.
    PropCtrl* withNode = MakeProp("D_Berry_Tree", kAway, true);
    eng::GameObject* node = withNode->transform()->Find("hideNode")->gameObject();
    EXPECT_EQ(withNode->outlineObj.Get(), node);
    PropCtrl* plain = MakeProp("C_Coconut", kAway + glm::vec3(2.f, 0.f, 0.f), false);
    EXPECT_EQ(plain->outlineObj.Get(), plain->gameObject());

    withNode->ShowOutLine();
    EXPECT_EQ(Outlined(), std::vector<eng::GameObject*>{node});

    withNode->Eat();
    EXPECT_FALSE(node->activeSelf());
    EXPECT_TRUE(withNode->gameObject()->activeSelf()) << "the bush stays, its fruit goes";
    plain->Eat();
    EXPECT_FALSE(plain->gameObject()->activeSelf()) << "a prop of one piece hides as a whole";
}

TEST_F(PropCtrlTest, APropWithChildrenButNoHideNodeSaysWhatToAdd) {
    tarsuvo_test::LogCapture log;
    eng::GameObject* go = eng::GameObject::Create("D_Berry_Tree");
    // The child has to exist before the component is added, because the missing node is looked for
    // and logged during AddComponent.
    Child(go, "leaves");
    auto* prop = go->AddComponent<PropCtrl>();
    EXPECT_FALSE(prop->outlineObj);
    EXPECT_EQ(log.Count("has children but none named \"hideNode\""), 1);
    prop->Eat();   // nothing to hide, nothing breaks
    EXPECT_FALSE(prop->isReady);
    EXPECT_TRUE(go->activeSelf());
}

TEST_F(PropCtrlTest, EatingAddsHungerThenMoistureThenHealthOfItsRow) {
    struct Recorder {
        std::vector<StatesValue> order;
        void Note(StatesValue v) { order.push_back(v); }
    } recorder;
    // The listener is registered before Eat, since the order is recorded from the events that
    // eating sends out.
    EventManager::GetInstance().AddEventListener<StatesValue>(
        PathData::Event_UpdateStatesValue, eng::Listener<StatesValue>::Of(&recorder, &Recorder::Note));

    PropCtrl* berry = MakeProp("D_Berry_Tree", kAway);
    berry->Eat();
    // The gains come from the berry row: hunger goes from 40 to 65, moisture from 50 to 60 and
    // health from 100 to 130.
    EXPECT_EQ(Saved().hungry, 40 + 25);
    EXPECT_EQ(Saved().moistrue, 50 + 10);
    EXPECT_EQ(Saved().HP, 100 + 30);
    EXPECT_EQ(recorder.order, (std::vector<StatesValue>{StatesValue::Hungry, StatesValue::Moistrue, StatesValue::HP}));
    EXPECT_FALSE(berry->isReady);
}

TEST_F(PropCtrlTest, GrowsBackAfterThirtySecondsOfRealTimeAlsoWhilePaused) {
    PropCtrl* berry = MakeProp("D_Berry_Tree", kAway);
    PropCtrl* coconut = MakeProp("C_Coconut", kAway + glm::vec3(2.f, 0.f, 0.f), false);
    eng::GameObject* fruit = berry->outlineObj.Get();
    // With the game paused its clock stands still, so only real time can ripen the props. The last
    // check compares game time to prove that it did not move.
    Pause();
    const double gameTime = world.clock().time();
    const double start = RealNow();
    berry->Eat();
    coconut->Eat();

    // The two checks stand 0.1 s on either side of the thirty seconds.
    RunUntilAt(start, 29.9);
    EXPECT_FALSE(berry->isReady);
    EXPECT_FALSE(fruit->activeSelf());
    EXPECT_FALSE(coconut->isReady);
    EXPECT_FALSE(coconut->gameObject()->activeSelf());

    RunUntilAt(start, 30.1);
    EXPECT_TRUE(berry->isReady);
    EXPECT_TRUE(fruit->activeSelf());
    EXPECT_TRUE(coconut->isReady);
    // Eating switched off the coconut's whole object, so its regrowth must not depend on that
    // object being active.
    EXPECT_TRUE(coconut->gameObject()->activeSelf());
    EXPECT_EQ(world.clock().time(), gameTime);
}

}  // namespace
