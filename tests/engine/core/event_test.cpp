// Multicast events: order, subscriptions that end with their owner, and changes made while raising.
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "support/engine_fixture.h"

namespace sky::test {
namespace {

using EventTest = EngineFixture;
using Journal = std::vector<std::string>;

struct Listener : Behaviour {};

// A subscriber that is not in any scene: deleted whenever the test says.
struct Plain : Object {};

TEST_F(EventTest, HandlersHearEveryInvokeInSubscriptionOrder) {
    Event<const std::string&, int> e;
    Journal j;
    for (const char* who : {"a", "b", "c"})
        e.Subscribe([&j, who](const std::string& s, int n) { j.push_back(who + s + std::to_string(n)); });
    e.Invoke("x", 1);
    e.Invoke("y", 2);
    EXPECT_EQ(j, (Journal{"ax1", "bx1", "cx1", "ay2", "by2", "cy2"}));
    EXPECT_EQ(e.SubscriberCount(), 3u);
}

TEST_F(EventTest, ADestroyedOwnerIsNotCalledAgain) {
    Event<> e;
    Journal j;
    auto* kept = Make("Kept")->AddComponent<Listener>();
    auto* gone = Make("Gone")->AddComponent<Listener>();
    e.Subscribe(*kept, [&] { j.push_back("kept"); });
    e.Subscribe(gone->gameObject(), [&] { j.push_back("gone"); });  // owned by the object, not a component
    Destroy(gone->gameObject());
    e.Invoke();
    EXPECT_EQ(j, (Journal{"kept", "gone"})) << "destruction waits for the frame end";
    Frames(1);
    j.clear();
    e.Invoke();
    EXPECT_EQ(j, Journal{"kept"});
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST_F(EventTest, AHandlerDeletingSubscribersStopsThemAtOnce) {
    Event<> e;
    Journal j;
    auto self = std::make_unique<Plain>();
    auto later = std::make_unique<Plain>();
    e.Subscribe(*self, [&] {
        j.push_back("self");
        later.reset();
        self.reset();  // the running handler's own owner: it finishes, and is never called again
        j.push_back("self done");
    });
    e.Subscribe(*later, [&] { j.push_back("later"); });
    e.Subscribe([&] { j.push_back("free"); });
    e.Invoke();
    EXPECT_EQ(j, (Journal{"self", "self done", "free"}));
    j.clear();
    e.Invoke();
    EXPECT_EQ(j, Journal{"free"});
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST_F(EventTest, SubscribingAndUnsubscribingWhileRaisingTakeEffectFromTheNextCall) {
    Event<int> e;
    Journal j;
    EventToken victim, self;
    self = e.Subscribe([&](int n) {
        j.push_back("self" + std::to_string(n));
        e.Unsubscribe(self);
        e.Unsubscribe(victim);
        e.Subscribe([&](int m) { j.push_back("new" + std::to_string(m)); });
        if (n == 1) e.Invoke(2);  // raised again from inside: the list still holds its shape
    });
    victim = e.Subscribe([&](int n) { j.push_back("victim" + std::to_string(n)); });
    e.Subscribe([&](int n) { j.push_back("last" + std::to_string(n)); });
    e.Invoke(1);
    EXPECT_EQ(j, (Journal{"self1", "last2", "last1"}));
    j.clear();
    e.Invoke(3);
    EXPECT_EQ(j, (Journal{"last3", "new3"}));
}

TEST_F(EventTest, UnsubscribeEndsOnlyItsOwnSubscription) {
    Event<> e;
    int a = 0, b = 0;
    const EventToken ta = e.Subscribe([&] { ++a; });
    e.Subscribe([&] { ++b; });
    e.Unsubscribe(ta);
    e.Unsubscribe(ta);            // spent: ignored
    e.Unsubscribe(EventToken{});  // empty: ignored
    e.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(EventToken{});
    EXPECT_TRUE(ta);
}

}  // namespace
}  // namespace sky::test
