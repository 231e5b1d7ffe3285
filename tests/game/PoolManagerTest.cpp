/*
 * Checks how prefabs and other assets are loaded and how the object pool built on that loading
 * recycles objects, using small asset files written to a temporary folder. The usual path is a
 * circle: GetObj passes an object to a callback, PushObj deactivates it and hangs it under a
 * parent for its path, and a later GetObj takes it out again. The pool is a singleton, so the
 * calls within a test build on its shared dictionary and root object. The remaining tests break
 * the circle, by clearing the pool, unloading the scene or asking for a path that has no template.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/framework/PoolManager.h"
#include "game/framework/ResManager.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

using tarsuvo_test::LogCapture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kEffect = "Prefabs/ExpEffect";
constexpr const char* kToast = "UI/Toast";

class PoolTest : public tarsuvo_test::FrameworkWorld {
protected:
    // The effect's position of (1, 2, 3) lets a test tell a fresh clone from a recycled object.
    // The text file gives a path that exists but holds no game object.
    PoolTest() {
        assets.Write("Prefabs/ExpEffect.prefab.json", R"({"name": "ExpEffect", "transform": {"position": [1, 2, 3]}})");
        assets.Write("UI/Toast.prefab.json", R"({"name": "Toast", "rect": {"sizeDelta": [400, 80]}})");
        assets.Write("Data/Note.txt", "hello");
    }

    // Hands out one object of `path` synchronously.
    eng::GameObject* Take(const std::string& path) {
        // This stays null when the callback is not called, so a failed request comes back as null.
        // Returning it right after GetObj works because a synchronous request calls back before it
        // returns.
        eng::GameObject* got = nullptr;
        pool.GetObj(
            path, [&](eng::GameObject* go) { got = go; }, false);
        return got;
    }
    // Hands out one object of `path` asynchronously, stepping frames until it arrives.
    eng::GameObject* TakeAsync(const std::string& path, int maxFrames = 30) {
        eng::GameObject* got = nullptr;
        pool.GetObj(
            path, [&](eng::GameObject* go) { got = go; }, true);
        // Each round first lets the background loading finish and then runs a frame, since the
        // callback is delivered in a frame. After maxFrames rounds the result is null instead of
        // an endless wait.
        for (int i = 0; i < maxFrames && !got; ++i) {
            eng::Resources::WaitForBackgroundWork();
            Frame();
        }
        return got;
    }
    std::size_t Waiting(const std::string& path) {
        auto it = pool.poolDic.find(path);
        // A path the pool has never seen counts as zero. The lookup uses find, so asking does not
        // create an entry.
        return it == pool.poolDic.end() ? 0 : it->second->poolList.size();
    }

    tarsuvo_test::TempAssetRoot assets;
    PoolManager& pool = PoolManager::GetInstance();
};

// ---- resources

TEST_F(PoolTest, LoadClonesATemplateFreshEachTimeAndGivesOtherAssetsAsTheyAre) {
    ResManager& res = ResManager::GetInstance();
    eng::GameObject* a = res.Load<eng::GameObject>(kEffect);
    eng::GameObject* b = res.Load<eng::GameObject>(kEffect);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name, "ExpEffect");
    EXPECT_EQ(a->transform()->parent(), nullptr);

    auto note = res.Load<eng::TextAsset>("Data/Note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text, "hello");
}

TEST_F(PoolTest, LoadAsyncDeliversInALaterFrameAndNothingWhenThePathHoldsNoSuchThing) {
    struct Case {
        const char* path;
        bool isThere;
    };
    // The cases are a real template, a path that holds a text and not an object, and a path that
    // does not exist. In all three the callback comes exactly once, with null in the last two; the
    // pool, tested further down, stays silent instead.
    const Case cases[] = {{kEffect, true}, {"Data/Note", false}, {"Prefabs/Nothing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int calls = 0;
        eng::GameObject* got = nullptr;
        ResManager::GetInstance().LoadAsync<eng::GameObject>(c.path, [&](eng::GameObject* go) {
            ++calls;
            got = go;
        });
        // Nothing may arrive inside the call itself, even for a path that can be loaded.
        EXPECT_EQ(calls, 0);
        for (int i = 0; i < 30 && calls == 0; ++i) {
            eng::Resources::WaitForBackgroundWork();
            Frame();
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got != nullptr, c.isThere);
    }
}

// ---- pool

TEST_F(PoolTest, AClonedObjectBearsItsPathAsItsName) {
    eng::GameObject* now = Take(kEffect);
    ASSERT_TRUE(now);
    // The clone carries the whole path and not the template's own "ExpEffect". That lets a caller
    // return an object under its name, as the next test does.
    EXPECT_EQ(now->name, kEffect);
    EXPECT_TRUE(now->activeInHierarchy());
    EXPECT_EQ(now->transform()->position(), glm::vec3(1, 2, 3));  // the template's position

    eng::GameObject* later = TakeAsync(kToast);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->name, kToast);
}

TEST_F(PoolTest, TheFirstReturnMakesThePoolsRootAndANamedParent) {
    struct Case {
        const char* path;
        const char* parentName;
    };
    for (const Case& c : {Case{kEffect, "Prefabs/ExpEffect_Parent"}, Case{kToast, "UI/Toast_Parent"}}) {
        SCOPED_TRACE(c.path);
        eng::GameObject* obj = Take(c.path);
        pool.PushObj(obj->name, obj);

        ASSERT_TRUE(pool.poolObj);
        EXPECT_EQ(pool.poolObj->name, "Pools");
        eng::Transform* parent = obj->transform()->parent();
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->gameObject()->name, c.parentName);
        EXPECT_EQ(parent->parent(), pool.poolObj->transform());
        EXPECT_FALSE(obj->activeSelf());
    }
    // The second path gets a parent of its own under the root that the first one made, so two
    // children are expected and not two roots.
    EXPECT_EQ(pool.poolObj->transform()->childCount(), 2);  // one root for both
}

TEST_F(PoolTest, ObjectsComeBackOldestFirstActiveAtTheRootWhereTheyWereReturned) {
    eng::GameObject* a = Take(kEffect);
    eng::GameObject* b = Take(kEffect);
    // Both places differ from the template's (1, 2, 3), so a recycled object that was reset on its
    // way out would be noticed.
    a->transform()->SetPosition({10, 0, 0});
    b->transform()->SetPosition({20, 0, 0});
    pool.PushObj(kEffect, a);
    pool.PushObj(kEffect, b);

    // Both objects are taken before either is returned, so the order shows the queue: the one
    // pushed first comes out first.
    eng::GameObject* first = Take(kEffect);
    eng::GameObject* second = Take(kEffect);
    EXPECT_EQ(first, a);
    EXPECT_EQ(second, b);
    for (eng::GameObject* go : {first, second}) {
        EXPECT_TRUE(go->activeSelf());
        EXPECT_EQ(go->transform()->parent(), nullptr);
    }
    EXPECT_EQ(first->transform()->position(), glm::vec3(10, 0, 0));
    EXPECT_EQ(Waiting(kEffect), 0u);
}

TEST_F(PoolTest, AnInactiveObjectIsNotReturnedTwice) {
    eng::GameObject* a = Take(kEffect);
    pool.PushObj(kEffect, a);
    // The first return made the object inactive, and the second is ignored for that reason. Were
    // it queued twice, two later requests would both get the same object.
    pool.PushObj(kEffect, a);
    EXPECT_EQ(Waiting(kEffect), 1u);

    eng::GameObject* idle = Take(kToast);
    idle->SetActive(false);  // never handed to the pool: inactive objects are left alone
    pool.PushObj(kToast, idle);
    EXPECT_EQ(Waiting(kToast), 0u);
    EXPECT_EQ(idle->transform()->parent(), nullptr);
}

TEST_F(PoolTest, AWaitingObjectGoesToTheCallbackAtOnceEvenWhenAskedAsynchronously) {
    eng::GameObject* a = Take(kEffect);
    pool.PushObj(kEffect, a);
    eng::GameObject* got = nullptr;
    // The flag asks for an asynchronous load, but a waiting object needs no loading, so no frame
    // has to run before it arrives.
    pool.GetObj(
        kEffect, [&](eng::GameObject* go) { got = go; }, true);
    EXPECT_EQ(got, a);  // before GetObj returned
}

TEST_F(PoolTest, WithoutACallbackNothingIsTaken) {
    eng::GameObject* a = Take(kEffect);
    pool.PushObj(kEffect, a);
    // With no callback there is nobody to receive the object, so it has to stay in the queue. The
    // Take that follows shows it can still be had.
    pool.GetObj(kEffect, nullptr, false);
    EXPECT_EQ(Waiting(kEffect), 1u);
    EXPECT_EQ(Take(kEffect), a);
}

TEST_F(PoolTest, ClearForgetsThePoolsWithoutDestroyingAndTheNextGetClones) {
    eng::GameObject* a = Take(kEffect);
    pool.PushObj(kEffect, a);
    // The id is noted first because Clear drops the pool's reference to its root, and the checks
    // below still have to find that object.
    const eng::ObjectId poolsId = pool.poolObj->id();
    pool.Clear();
    EXPECT_TRUE(pool.poolDic.empty());
    EXPECT_FALSE(pool.poolObj);

    eng::GameObject* fresh = Take(kEffect);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, a);
    // A destroyed object could still be found until the frame is over. Running one first makes the
    // two lookups below meaningful.
    Frame();
    EXPECT_NE(eng::ObjectTable::Resolve(a->id()), nullptr);  // still there, inactive
    EXPECT_NE(eng::ObjectTable::Resolve(poolsId), nullptr);

    pool.PushObj(kEffect, fresh);  // a new root: the old one is forgotten, not reused
    EXPECT_NE(pool.poolObj->id(), poolsId);
}

TEST_F(PoolTest, AfterTheSceneTookThePoolsAwayTheyAreMadeAgain) {
    eng::GameObject* a = Take(kEffect);
    pool.PushObj(kEffect, a);
    world.UnloadSceneObjects();  // "Pools", its parents and the waiting object belong to the scene

    // Clear was not called, so the pool has to notice by itself that its waiting object is gone
    // and make a new clone instead of handing out a dead one.
    eng::GameObject* fresh = Take(kEffect);
    ASSERT_TRUE(fresh);
    pool.PushObj(kEffect, fresh);
    ASSERT_TRUE(pool.poolObj);
    ASSERT_NE(fresh->transform()->parent(), nullptr);
    EXPECT_EQ(fresh->transform()->parent()->parent(), pool.poolObj->transform());
    // The rebuilt pool has to work for a whole round again, not just accept the object.
    EXPECT_EQ(Take(kEffect), fresh);
}

TEST_F(PoolTest, APathWithoutATemplateIsOneLogLineAndDeliversNothing) {
    MonoManager::GetInstance();  // the update host is no stray object
    for (bool isAsync : {false, true}) {
        SCOPED_TRACE(isAsync);
        const std::size_t objectsBefore = world.objectCount();
        LogCapture log;
        int calls = 0;
        pool.GetObj(
            "Prefabs/Missing", [&](eng::GameObject*) { ++calls; }, isAsync);
        // Ten frames run in both modes and do not stop early, so a late callback, a leftover
        // object or a repeated message would still be caught.
        for (int i = 0; i < 10; ++i) {
            eng::Resources::WaitForBackgroundWork();
            Frame();
        }
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(world.objectCount(), objectsBefore);
        // The two checks belong together: there is one line in all, and that line names the
        // missing path.
        EXPECT_EQ(log.size(), 1u);
        EXPECT_EQ(log.Count("Prefabs/Missing"), 1);
    }
}

}  // namespace
