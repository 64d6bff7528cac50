// The cash pick-up spawner and the second cash counter.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/level/pick_up_manager.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;
namespace keys = sky::prefs_keys;

namespace {

// Drives the pick-up manager through a bare engine scene, with no level around it. One half checks
// the second cash counter, which lives in the prefs under one key and stays apart from the wallet
// that Constant keeps. The other half checks the spawner, which copies a template to wherever a
// transform stands in the world. The fixture adds a fresh manager in SetUp, after the engine's
// own, and each test assigns cashPickUp itself if it needs copies.
class PickUpManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        manager = Make("PickUpManager")->AddComponent<PickUpManager>();
    }
    // A stand-in for the spinning note: a root with one child, so the whole tree can be checked.
    static Template NoteTemplate(int* builds) {
        // The builder captures the pointer, so the caller's int has to outlive every spawn made
        // from this template. It rises once per built copy.
        return Template{"CashPickUp", [builds](GameObject& root) {
                            ++*builds;
                            CreateGameObject("Note", &root.transform());
                        }};
    }
    size_t CountNamed(const std::string& name) const {
        size_t n = 0;
        // Adds the condition as 0 or 1. Objects already marked for destruction are still in the
        // list, so they are left out here.
        for (const auto& go : engine->objects()) n += !go->isDestroying() && go->name() == name;
        return n;
    }
    PickUpManager* manager = nullptr;
};

TEST_F(PickUpManagerTest, SetCashLogsTheStoredCounterAndAddsToIt) {
    struct Case {
        bool hasStored;
        int stored;
        int cash;
        const char* line;
        int expected;
    };
    // The last row would pass the int range: INT_MAX - 1 plus 5 has to stop at INT_MAX. A negative
    // amount is not clamped, so 100 with -300 gives -200.
    const Case cases[] = {
        {false, 0, 25, "Cash0", 25},        {true, 100, 25, "Cash100", 125},
        {true, -50, 10, "Cash0", 10},  // a negative counter counts as 0
        {true, 100, -300, "Cash100", -200}, {true, INT_MAX - 1, 5, "Cash2147483646", INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this the first row, which wants no stored key, would depend on what was saved
        // earlier.
        Prefs::DeleteAll();
        if (c.hasStored) Prefs::SetInt(keys::Cash, c.stored);
        LogCapture log;
        manager->SetCash(c.cash);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0], c.line);
        EXPECT_EQ(manager->GetCash(), c.expected);
        EXPECT_EQ(Prefs::GetInt(keys::Cash), c.expected);
    }
}

TEST_F(PickUpManagerTest, GetCashReturnsTheStoredCounterAsItIs) {
    EXPECT_EQ(manager->GetCash(), 0);
    Prefs::SetInt(keys::Cash, -50);
    EXPECT_EQ(manager->GetCash(), -50);
    // A value stored as a string reads as 0 through the int getter, even though its text is a
    // number.
    Prefs::SetString(keys::Cash, "300");
    EXPECT_EQ(manager->GetCash(), 0);
}

TEST_F(PickUpManagerTest, TheCounterAndTheWalletAreSeparate) {
    Constant::AddCash(400);
    manager->SetCash(100);
    EXPECT_EQ(Constant::GetTotalCash(), 400);
    EXPECT_EQ(manager->GetCash(), 100);
    Constant::AddCash(50);
    EXPECT_EQ(manager->GetCash(), 100);
}

TEST_F(PickUpManagerTest, SpawnsACopyAtTheWorldPlacementOfTheDeadWithNoParent) {
    int builds = 0;
    manager->cashPickUp = NoteTemplate(&builds);

    GameObject* crowd = Make("Crowd");
    crowd->transform().SetPosition({10, 0, -4});
    crowd->transform().SetRotation(Euler(0, 90, 0));
    // Parent and child both carry an offset and a turn, so a copy placed by the local values, at
    // (2, 1, 0), would miss the expected spot.
    GameObject* civilian = Make("Civilian", &crowd->transform());
    civilian->transform().SetLocalPosition({2, 1, 0});
    civilian->transform().SetLocalRotation(Euler(0, 45, 0));
    const Vector3 where = civilian->transform().position();
    const Quaternion facing = civilian->transform().rotation();

    manager->CashPickUpSpawer(civilian->transform());
    // The second call shows that each spawn builds its own copy and does not move the first one.
    manager->CashPickUpSpawer(civilian->transform());
    EXPECT_EQ(builds, 2);
    ASSERT_EQ(CountNamed("CashPickUp(Clone)"), 2u);

    // The dead character goes away; its pick-ups must stay where it fell.
    Destroy(crowd);
    // Destruction is completed by a frame, and a pick-up parented to the crowd or the civilian
    // would go with them here.
    Frames(1);
    ASSERT_EQ(CountNamed("CashPickUp(Clone)"), 2u);
    for (const auto& go : engine->objects()) {
        if (go->name() != "CashPickUp(Clone)") continue;
        const Transform& t = go->transform();
        EXPECT_EQ(t.parent(), nullptr);
        EXPECT_NEAR(glm::distance(t.position(), where), 0.f, 1e-4f);
        EXPECT_NEAR(Angle(t.rotation(), facing), 0.f, 0.01f);
        ASSERT_EQ(t.childCount(), 1);
        EXPECT_EQ(t.GetChild(0)->gameObject().name(), "Note");
    }
}

TEST_F(PickUpManagerTest, WithoutATemplateNothingIsCreated) {
    GameObject* civilian = Make("Civilian");
    const size_t before = engine->objects().size();
    LogCapture log;
    manager->CashPickUpSpawer(civilian->transform());
    EXPECT_EQ(engine->objects().size(), before);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
