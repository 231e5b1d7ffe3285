/*
 * Checks how listeners are compared, added, removed and called. A Listener pairs an owner with a
 * function, and a ListenerList calls its listeners in the order they were added. Removal works by
 * equality, so callers build a matching listener afresh instead of keeping the first one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Listener.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

using ::testing::ElementsAre;

// Logs each call as a letter and the value, such as "A1". RemovesA changes the list while it is
// being called, so list must be set before it is used.
struct Owner {
    std::vector<std::string>* calls;
    ListenerList<int>* list = nullptr;
    void A(int v) { calls->push_back(Str("A", v)); }
    void B(int v) { calls->push_back(Str("B", v)); }
    void RemovesA(int v) {
        calls->push_back(Str("R", v));
        list->Remove(Listener<int>::Of(this, &Owner::A));
        list->Add(Listener<int>::Of(this, &Owner::B));
    }
};

class Counter : public Component {
public:
    // Points to an int outside the component, so the count can still be read after the component
    // is destroyed.
    int* hits = nullptr;
    void Hit() { ++*hits; }
};

TEST(Listener, EqualByOwnerAndMemberFunction) {
    std::vector<std::string> calls;
    Owner o1{&calls}, o2{&calls};
    using L = Listener<int>;
    EXPECT_EQ(L::Of(&o1, &Owner::A), L::Of(&o1, &Owner::A));  // made anew: still equal
    EXPECT_FALSE(L::Of(&o1, &Owner::A) == L::Of(&o1, &Owner::B));
    EXPECT_FALSE(L::Of(&o1, &Owner::A) == L::Of(&o2, &Owner::A));
    auto lambda = [&](int) {};
    EXPECT_EQ(L::Of(&o1, lambda), L::Of(&o1, lambda));
    EXPECT_FALSE(L::Of(&o1, lambda) == L::Of(&o1, &Owner::A));
}

TEST(Listener, DuplicatesAreCalledTwiceAndRemoveTakesTheLastOne) {
    std::vector<std::string> calls;
    Owner o{&calls};
    ListenerList<int> list;
    list.Add(Listener<int>::Of(&o, &Owner::A));
    list.Add(Listener<int>::Of(&o, &Owner::B));
    list.Add(Listener<int>::Of(&o, &Owner::A));
    list.Invoke(1);
    EXPECT_THAT(calls, ElementsAre("A1", "B1", "A1"));
    calls.clear();
    // Removing the last A leaves A, B; removing the first would have left B, A.
    EXPECT_TRUE(list.Remove(Listener<int>::Of(&o, &Owner::A)));
    list.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("A2", "B2"));
    EXPECT_FALSE(ListenerList<int>().Remove(Listener<int>::Of(&o, &Owner::A)));
}

TEST(Listener, ACallGoesThroughTheListAsItStoodWhenItBegan) {
    std::vector<std::string> calls;
    ListenerList<int> list;
    Owner o{&calls, &list};
    list.Add(Listener<int>::Of(&o, &Owner::RemovesA));
    list.Add(Listener<int>::Of(&o, &Owner::A));
    list.Invoke(1);  // A was removed by the first listener: still called this time; B not yet
    EXPECT_THAT(calls, ElementsAre("R1", "A1"));
    calls.clear();
    // RemovesA runs again: there is no A left to remove, and it adds a second B. B2 still comes
    // once, because that addition waits for the next call.
    list.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("R2", "B2"));
}

TEST_F(WorldTest, AListenerOfADestroyedComponentIsSkipped) {
    int hits = 0;
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    c->hits = &hits;
    ListenerList<> list;
    list.Add(Listener<>::Of(c, &Counter::Hit));
    list.Invoke();
    EXPECT_EQ(hits, 1);
    // Destroys the component with its object while the list still holds the listener, so the next
    // Invoke has to notice that its owner is gone.
    DestroyImmediate(c->gameObject());
    list.Invoke();  // would call into freed memory
    EXPECT_EQ(hits, 1);
}

}  // namespace
}  // namespace eng::test
