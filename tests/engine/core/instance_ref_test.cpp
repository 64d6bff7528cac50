// The one idiom for an `Instance`: the first live component claims it, destruction releases it.
#include "engine/core/instance_ref.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/engine_fixture.h"

namespace sky::test {
namespace {

// Awake keeps the result of Claim in claimed, so a test can tell the holder from a component that
// came too late. OnDestroy releases without checking claimed, which works because Release from a
// non-holder changes nothing.
struct Claimer : Behaviour {
    static inline InstanceRef<Claimer> Instance;
    bool claimed = false;
    void Awake() override { claimed = Instance.Claim(*this); }
    void OnDestroy() override { Instance.Release(*this); }
};

// Follows the newest component instead.
struct Newest : Behaviour {
    // Has no OnDestroy release, unlike Claimer, so the engine reset test shows the reference
    // emptying without help from the component.
    static inline InstanceRef<Newest> Instance;
    void Awake() override { Instance.Take(*this); }
};

using InstanceRefTest = EngineFixture;

TEST_F(InstanceRefTest, TheFirstLiveClaimsASecondDoesNotStealAndDestructionReleases) {
    auto* first = Make("First")->AddComponent<Claimer>();
    auto* second = Make("Second")->AddComponent<Claimer>();
    EXPECT_TRUE(first->claimed);
    EXPECT_FALSE(second->claimed);
    EXPECT_EQ(Claimer::Instance, first);
    Claimer::Instance.Release(*second);  // not the holder: nothing changes
    EXPECT_EQ(Claimer::Instance, first);

    Destroy(first->gameObject());
    // Destruction waits for the frame end, so the role is not free until a frame has run.
    Frames(1);
    EXPECT_EQ(Claimer::Instance, nullptr);
    // The failed claim in second's Awake is not retried, so it must claim again explicitly.
    EXPECT_TRUE(Claimer::Instance.Claim(*second)) << "the role is free again";
    EXPECT_EQ(Claimer::Instance.Get(), second);
}

TEST_F(InstanceRefTest, TakeFollowsTheNewestAndAnEngineGoingLeavesItEmpty) {
    auto* a = Make("A")->AddComponent<Newest>();
    auto* b = Make("B")->AddComponent<Newest>();
    EXPECT_EQ(Newest::Instance, b);
    EXPECT_NE(Newest::Instance, a);
    // Ends both components with their engine, so a and b must not be dereferenced from here on.
    engine.reset();
    EXPECT_FALSE(Newest::Instance) << "no reset needed between engines";
    engine = std::make_unique<Engine>();
    EXPECT_FALSE(Newest::Instance);
}

}  // namespace
}  // namespace sky::test
