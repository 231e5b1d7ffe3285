/*
 * Drives the event bus through adding, removing, triggering and clearing, and reads the results
 * from strings that the listeners push into one vector. The fixture owns that vector and two
 * widgets that point at it, so its order is the order of calls across both owners. A listener is
 * never kept for its removal: it is built again from the same owner and member function. A name
 * keeps its payload kind until the bus is cleared, and misuse shows up as captured log lines.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "game/core/PathData.h"
#include "game/framework/EventManager.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

using tarsuvo_test::LogCapture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kCoin = PathData::Event_UpdateCoin;
constexpr const char* kLoad = PathData::Event_LoadScene;

struct Widget {
    // Points at the fixture's vector and does not own it, so a widget must not be used after the
    // fixture is gone.
    std::vector<std::string>* calls;
    void Refresh() { calls->push_back("Refresh"); }
    void Other() { calls->push_back("Other"); }
    void Progress(float p) { calls->push_back("Progress " + std::to_string(p)); }
    // Records the call before throwing, so a listener that ran and failed can be told from one
    // that was never reached.
    void Fails() {
        calls->push_back("Fails");
        throw std::runtime_error("listener failed");
    }
    // Changes the listener list while the bus is going through it. The listener is built anew from
    // this and the same member function, which is enough to match the registered one.
    void RemovesItself() {
        calls->push_back("RemovesItself");
        EventManager::GetInstance().RemoveEventListener(kCoin, eng::Listener<>::Of(this, &Widget::RemovesItself));
    }
    // Each call registers one more Other, so two triggers leave two of them behind.
    void AddsOther() {
        calls->push_back("AddsOther");
        EventManager::GetInstance().AddEventListener(kCoin, eng::Listener<>::Of(this, &Widget::Other));
    }
};

class EventManagerTest : public tarsuvo_test::FrameworkWorld {
protected:
    EventManager& bus = EventManager::GetInstance();
    std::vector<std::string> calls;
    // Both widgets write to the same vector. An entry holds the operation but not the widget, so
    // tests tell a from b by position or count.
    Widget a{&calls};
    Widget b{&calls};
    eng::Listener<> Refresh(Widget& w) { return eng::Listener<>::Of(&w, &Widget::Refresh); }
};

TEST_F(EventManagerTest, TwoCallsOfGetInstanceGiveTheSameObject) {
    EXPECT_EQ(&EventManager::GetInstance(), &EventManager::GetInstance());
}

TEST_F(EventManagerTest, TriggeringOrRemovingAnUnknownNameDoesNothingAndCreatesNoEntry) {
    LogCapture log;
    bus.TriggerEvent(kCoin);
    bus.TriggerEvent<float>(kLoad, 0.5f);
    bus.RemoveEventListener(kCoin, Refresh(a));
    bus.RemoveEventListener<float>(kLoad, eng::Listener<float>::Of(&a, &Widget::Progress));
    // A lookup that inserted the name would leave an entry here.
    EXPECT_TRUE(bus.eventDic.empty());
    EXPECT_EQ(log.Count("EventManager"), 0);
}

TEST_F(EventManagerTest, ListenersRunInTheOrderAddedWithThePayload) {
    bus.AddEventListener<float>(kLoad, eng::Listener<float>::Of(&a, &Widget::Progress));
    // The lambda pushes through the captured fixture; b serves only as the owner the listener is
    // registered under.
    bus.AddEventListener<float>(kLoad, eng::Listener<float>::Of(&b, [this](float) { calls.push_back("second"); }));
    bus.TriggerEvent<float>(kLoad, 0.25f);
    // The expected text goes through the same std::to_string as the widget's, giving "Progress
    // 0.250000".
    EXPECT_THAT(calls, ElementsAre("Progress " + std::to_string(0.25f), "second"));
}

TEST_F(EventManagerTest, AddingTwiceRegistersTwiceAndRemovingMadeAnewTakesOneAway) {
    bus.AddEventListener(kCoin, Refresh(a));
    bus.AddEventListener(kCoin, Refresh(a));
    bus.TriggerEvent(kCoin);
    EXPECT_THAT(calls, ElementsAre("Refresh", "Refresh"));

    calls.clear();
    bus.RemoveEventListener(kCoin, Refresh(a));  // a listener made anew from the same owner and operation
    // Two registrations less one leave a single call.
    bus.TriggerEvent(kCoin);
    EXPECT_THAT(calls, ElementsAre("Refresh"));
}

TEST_F(EventManagerTest, RemovingNeedsTheSameOwnerAndTheSameOperation) {
    bus.AddEventListener(kCoin, Refresh(a));
    bus.RemoveEventListener(kCoin, Refresh(b));                               // other owner
    bus.RemoveEventListener(kCoin, eng::Listener<>::Of(&a, &Widget::Other));  // other operation
    // Each removal above matched only half of the pair, owner or operation, so the listener is
    // still there.
    bus.TriggerEvent(kCoin);
    EXPECT_THAT(calls, ElementsAre("Refresh"));
}

TEST_F(EventManagerTest, AnEmptiedEntryStaysAndTakesListenersOfItsKindAgain) {
    bus.AddEventListener(kCoin, Refresh(a));
    bus.RemoveEventListener(kCoin, Refresh(a));
    bus.TriggerEvent(kCoin);
    EXPECT_THAT(calls, IsEmpty());
    // Removing the last listener leaves the name known with an empty list, unlike Clear, which
    // drops the entry itself.
    EXPECT_TRUE(bus.HasEvent(kCoin));

    bus.AddEventListener(kCoin, Refresh(b));
    bus.TriggerEvent(kCoin);
    EXPECT_THAT(calls, ElementsAre("Refresh"));
}

TEST_F(EventManagerTest, AListenerRemovedDuringATriggerIsStillCalledThatTimeButNotNext) {
    bus.AddEventListener(kCoin, eng::Listener<>::Of(&a, &Widget::RemovesItself));
    bus.AddEventListener(kCoin, eng::Listener<>::Of(&a, &Widget::AddsOther));
    bus.TriggerEvent(kCoin);
    EXPECT_THAT(calls, ElementsAre("RemovesItself", "AddsOther"));  // Other was added during: not yet

    calls.clear();
    bus.TriggerEvent(kCoin);
    // The first trigger left AddsOther and Other in the list. This one adds a second Other, which
    // again has to wait for the next trigger.
    EXPECT_THAT(calls, ElementsAre("AddsOther", "Other"));
}

// Every way of using a name with the other payload kind: logged, nothing changes, nothing runs.
TEST_F(EventManagerTest, AMismatchedPayloadKindIsAUsageErrorThatChangesNothing) {
    struct Case {
        const char* what;
        bool entryHasPayload;
        // The payload kind the log line must give for the caller: "none" without a payload, else
        // the type's name.
        const char* callerKind;
        // A plain function pointer, so the lambdas in the table capture nothing and receive the
        // bus and the widget as arguments.
        void (*use)(EventManager&, Widget&);
    };
    // The first four cases misuse an entry that carries a float, the last three one that carries
    // nothing.
    const Case cases[] = {
        {"trigger without payload", true, "none", [](EventManager& m, Widget&) { m.TriggerEvent(kLoad); }},
        {"trigger with another T", true, "int", [](EventManager& m, Widget&) { m.TriggerEvent<int>(kLoad, 1); }},
        {"add without payload", true, "none",
         [](EventManager& m, Widget& w) { m.AddEventListener(kLoad, eng::Listener<>::Of(&w, &Widget::Refresh)); }},
        {"remove without payload", true, "none",
         [](EventManager& m, Widget& w) { m.RemoveEventListener(kLoad, eng::Listener<>::Of(&w, &Widget::Refresh)); }},
        {"trigger with payload", false, "float", [](EventManager& m, Widget&) { m.TriggerEvent<float>(kLoad, 1.f); }},
        {"add with payload", false, "float",
         [](EventManager& m, Widget& w) {
             m.AddEventListener<float>(kLoad, eng::Listener<float>::Of(&w, &Widget::Progress));
         }},
        {"remove with payload", false, "float",
         [](EventManager& m, Widget& w) {
             m.RemoveEventListener<float>(kLoad, eng::Listener<float>::Of(&w, &Widget::Progress));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the entry of the case before would keep its kind, and the setup itself
        // could be a mismatch.
        bus.Clear();
        calls.clear();
        if (c.entryHasPayload) {
            bus.AddEventListener<float>(kLoad, eng::Listener<float>::Of(&a, &Widget::Progress));
        } else {
            bus.AddEventListener(kLoad, eng::Listener<>::Of(&a, &Widget::Refresh));
            bus.AddEventListener(kLoad, eng::Listener<>::Of(&a, &Widget::Other));
        }
        // Capturing starts after the setup, so the one line expected below can only come from the
        // misuse.
        LogCapture log;
        c.use(bus, b);
        EXPECT_THAT(calls, IsEmpty());
        // Must stop the test on failure, as back() on an empty vector is undefined.
        ASSERT_EQ(log.Count("EventManager"), 1);
        const std::string line = log.Lines().back();
        EXPECT_NE(line.find(kLoad), std::string::npos) << line;
        const std::string entryKind = c.entryHasPayload ? "float" : "none";
        // The line has to name both sides: an int trigger on a float entry gives "payload int" and
        // "carries float".
        EXPECT_NE(line.find("payload " + std::string(c.callerKind)), std::string::npos) << line;
        EXPECT_NE(line.find("carries " + entryKind), std::string::npos) << line;

        // The entry is as it was: same kind, same listeners.
        calls.clear();
        if (c.entryHasPayload) {
            EXPECT_EQ(bus.ListenerCount<float>(kLoad), 1u);
            bus.TriggerEvent<float>(kLoad, 1.f);
        } else {
            EXPECT_EQ(bus.ListenerCount<>(kLoad), 2u);
            bus.TriggerEvent(kLoad);
        }
        EXPECT_EQ(calls.size(), c.entryHasPayload ? 1u : 2u);
    }
}

TEST_F(EventManagerTest, AListenerErrorReachesTheTriggerAndStopsTheRest) {
    bus.AddEventListener(kCoin, Refresh(a));
    bus.AddEventListener(kCoin, eng::Listener<>::Of(&a, &Widget::Fails));
    bus.AddEventListener(kCoin, Refresh(b));
    EXPECT_THROW(bus.TriggerEvent(kCoin), std::runtime_error);
    // The single Refresh is a's, added first; b's was registered behind the failing listener and
    // is not reached.
    EXPECT_THAT(calls, ElementsAre("Refresh", "Fails"));
}

TEST_F(EventManagerTest, ClearForgetsEveryEntrySoANameCanChangeItsKind) {
    bus.AddEventListener(kLoad, Refresh(a));
    bus.Clear();
    EXPECT_TRUE(bus.eventDic.empty());
    LogCapture log;
    // The name held a listener without payload before Clear. The float one is now accepted and no
    // usage error is logged.
    bus.AddEventListener<float>(kLoad, eng::Listener<float>::Of(&a, &Widget::Progress));
    bus.TriggerEvent<float>(kLoad, 1.f);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(log.Count("EventManager"), 0);
}

}  // namespace
