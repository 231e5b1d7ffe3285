/*
 * Exercises three ways of reaching a shared instance, each through a small class defined here: one
 * built on first request, one that makes its own persistent scene object, and one that merely
 * remembers the component created last. The construction and Awake counters are static and outlive
 * a test, so the tests that compare them set them to zero first. Scene switches, destruction and
 * lookups by name run against the world of the shared fixture.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/framework/BaseManager.h"
#include "game/framework/SingletonAutoMono.h"
#include "game/framework/SingletonMono.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

// Counts constructor runs, because a rebuilt manager could land at the address of the old one and
// an address comparison would not notice.
int plainConstructions = 0;

class PlainManager : public BaseManager<PlainManager> {
public:
    PlainManager() { ++plainConstructions; }
    int value = 0;
};

// Stands in for the game manager: same object name, same base.
class AutoManager : public SingletonAutoMono<AutoManager> {
public:
    static constexpr const char* kObjectName = "GameManager";
    void Awake() override {
        ++awakes;
        // Sampled inside Awake, because once GetInstance has returned the instance is stored and
        // the order can no longer be seen.
        storedWhenAwake = HasInstance();
    }
    static inline int awakes = 0;
    static inline bool storedWhenAwake = false;
};

class PlacedManager : public SingletonMono<PlacedManager> {};

using SingletonTest = tarsuvo_test::FrameworkWorld;

TEST_F(SingletonTest, BaseManagerIsCreatedOnceOnFirstUseAndAfreshAfterAReset) {
    plainConstructions = 0;
    PlainManager& first = PlainManager::GetInstance();
    first.value = 7;
    EXPECT_EQ(&PlainManager::GetInstance(), &first);
    EXPECT_EQ(plainConstructions, 1);

    SingletonResets::ResetAllForTests();
    EXPECT_FALSE(PlainManager::HasInstance());
    // The 7 written above is gone: this call builds a second object whose value is back at its
    // initial 0.
    EXPECT_EQ(PlainManager::GetInstance().value, 0);
    EXPECT_EQ(plainConstructions, 2);
}

TEST_F(SingletonTest, AutoMonoMakesItsOwnPersistentObjectOnce) {
    AutoManager::awakes = 0;
    AutoManager* manager = AutoManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject()->name, "GameManager");
    EXPECT_TRUE(manager->gameObject()->isPersistent());
    EXPECT_EQ(AutoManager::awakes, 1);
    EXPECT_FALSE(AutoManager::storedWhenAwake);  // Awake runs before the instance is kept
    EXPECT_EQ(AutoManager::GetInstance(), manager);
    EXPECT_EQ(AutoManager::awakes, 1);

    world.UnloadSceneObjects();  // a scene switch leaves it alone
    EXPECT_EQ(AutoManager::GetInstance(), manager);
}

TEST_F(SingletonTest, AutoMonoMakesAFreshObjectAfterItsObjectWasDestroyed) {
    eng::GameObject* first = AutoManager::GetInstance()->gameObject();
    // The id is copied before the destruction, since the object must not be read after the frame
    // that removes it.
    const eng::ObjectId firstId = first->id();
    eng::Destroy(first);
    Frame();

    AutoManager* again = AutoManager::GetInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->gameObject()->id(), firstId);
    EXPECT_EQ(again->gameObject()->name, "GameManager");
    EXPECT_EQ(eng::GameObject::Find("GameManager"), again->gameObject());
}

TEST_F(SingletonTest, SingletonMonoRecordsTheLastCreatedAndCreatesNothing) {
    EXPECT_EQ(PlacedManager::GetInstance(), nullptr);
    EXPECT_EQ(world.objectCount(), 0u);

    auto* first = eng::GameObject::Create("first")->AddComponent<PlacedManager>();
    EXPECT_EQ(PlacedManager::GetInstance(), first);
    EXPECT_TRUE(first->gameObject()->isPersistent());

    auto* second = eng::GameObject::Create("second")->AddComponent<PlacedManager>();
    EXPECT_EQ(PlacedManager::GetInstance(), second);

    eng::DestroyImmediate(second->gameObject());
    EXPECT_EQ(PlacedManager::GetInstance(), nullptr);  // the first one does not come back
}

}  // namespace
