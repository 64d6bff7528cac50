// The timed spawn area, and the AI motorbike rider knocked off by a punch or a vehicle.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/biker_trigger.h"
#include "game/level/spawner.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/vehicles/motorbike_controller.h"
#include "kit/vehicles/vehicle_templates.h"
#include "level_fixture.h"

namespace sky::test {
namespace {

// Covers two level pieces that run on their own once placed: an area that drops enemies on a
// timer, and the AI rider who falls off his motorbike. The spawner tests let game time pass and
// inspect the copies by name, place and scale. The rider tests seat a rider on a kit motorbike and
// then call the trigger handler directly with tagged colliders, so no physics contact is needed.
// The knock-off has to undo the seating that SetUp prepares and report to the level's counters.
class SpawnerTest : public LevelFixture {
protected:
    std::vector<GameObject*> Spawned() const {
        std::vector<GameObject*> out;
        for (const auto& go : engine->objects())
            if (!go->isDestroying() && go->name() == "Crate(Clone)") out.push_back(go.get());
        return out;
    }
};

TEST_F(SpawnerTest, DropsEveryTwentySecondsWithinItsSquareUntilEnoughEnemiesStand) {
    Spawner* sp = nullptr;
    {
        // The area gets its renderer, template, count and radius inside this scope, and frames run
        // only after it has closed.
        Engine::BuildScope build;
        GameObject* area = Make("SpawnArea");
        area->transform().SetPosition({100, 0, 50});
        area->AddComponent<MeshRenderer>();
        sp = area->AddComponent<Spawner>();
        sp->ObjectSpawn = Template{"Crate", [](GameObject& go) { go.SetTag("Enemy"); }};
        sp->ObjectCount = 3;
        sp->Radiun = 10;
    }
    Frames(1);
    EXPECT_FALSE(sp->GetComponent<MeshRenderer>()->enabled()) << "the area is not drawn in play";
    // The checks fall around the 20 s beats: about 19.8 s shows nothing, 20.1 s the first crate,
    // and 60.1 s the third. The beats at 80 and 100 s then add none.
    Seconds(19.8f);
    EXPECT_TRUE(Spawned().empty());
    Seconds(0.3f);
    ASSERT_EQ(Spawned().size(), 1u);
    Seconds(40.f);
    ASSERT_EQ(Spawned().size(), 3u);
    Seconds(40.f);
    EXPECT_EQ(Spawned().size(), 3u) << "three enemies stand: no more";
    for (GameObject* c : Spawned()) {
        const Vector3 p = c->transform().position();
        // The area stands at x = 100, z = 50 with a reach of 10, giving 90 to 110 and 40 to 60
        // with the upper ends left out.
        EXPECT_GE(p.x, 90.f);
        EXPECT_LT(p.x, 110.f);
        EXPECT_GE(p.z, 40.f);
        EXPECT_LT(p.z, 60.f);
        EXPECT_FLOAT_EQ(p.y, 20.f);
        const Vector3 s = c->transform().localScale();
        // The scale is one whole number from 5 to 19, used on all three axes.
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.x, s.z);
        EXPECT_EQ(s.x, std::floor(s.x));
        EXPECT_GE(s.x, 5.f);
        EXPECT_LE(s.x, 19.f);
    }
    Destroy(Spawned()[0]);
    // A little over one interval, so exactly one beat falls in it wherever the timer stands.
    Seconds(20.1f);
    EXPECT_EQ(Spawned().size(), 3u) << "a fallen enemy is replaced";
}

class BikerTriggerTest : public LevelFixture {
protected:
    // Builds the seated state that a knock-off must reverse: a kinematic body, the capsule off and
    // only the trigger box feeling touches. The cry does not play on awake, so a count of one can
    // only come from the knock.
    void SetUp() override {
        LevelFixture::SetUp();
        Engine::BuildScope build;
        bike = Instantiate(kit::MotorbikeTemplate(), {0, 0, 30}, kIdentity);
        ai = bike->AddComponent<kit::AIVehicle>();
        rider = Make("Rider");
        rider->AddComponent<Rigidbody>()->SetIsKinematic(true);
        rider->AddComponent<CapsuleCollider>()->SetEnabled(false);
        auto* volume = rider->AddComponent<BoxCollider>();
        volume->SetIsTrigger(true);
        auto* cry = rider->AddComponent<AudioSource>();
        cry->clip = Clip("cry");
        cry->playOnAwake = false;
        trigger = rider->AddComponent<bikerTrigger>();
        bike->GetComponent<kit::VehicleController>()->SeatAIDriver(*rider);
    }
    // Makes a new object per call, so two touches never share a collider.
    Collider& Touch(const char* tag) {
        GameObject* go = Make(std::string("Toucher ") + tag);
        go->SetTag(tag);
        return *go->AddComponent<SphereCollider>();
    }
    GameObject* bike = nullptr;
    kit::AIVehicle* ai = nullptr;
    GameObject* rider = nullptr;
    bikerTrigger* trigger = nullptr;
};

TEST_F(BikerTriggerTest, KnockedOffTwiceTheRiderCountsOnce) {
    Frames(2);
    ASSERT_TRUE(rider->GetComponent<BoxCollider>()->enabled()) << "seated, the volume still feels";
    ASSERT_EQ(trigger->m_AIVehcle.Get(), ai);
    Collider* own = bike->GetComponentInChildren<Collider>();
    ASSERT_NE(own, nullptr);
    // The bike's own parts overlap the rider's volume while he sits, so they must not throw him
    // off.
    trigger->OnTriggerEnter(*own);
    trigger->OnTriggerEnter(Touch("Human"));
    EXPECT_EQ(level->killCounter, 0) << "his own bike and anything else leave him on";

    trigger->OnTriggerEnter(Touch("Punch"));
    EXPECT_FALSE(ai->enabled());
    EXPECT_EQ(rider->transform().parent(), nullptr);
    EXPECT_FALSE(rider->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(rider->GetComponent<Rigidbody>()->enabled());
    EXPECT_TRUE(rider->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_EQ(bike->GetComponent<kit::VehicleController>()->aiDriver.Get(), nullptr);
    EXPECT_EQ(Played("cry"), 1);
    EXPECT_EQ(level->killCounter, 1);
    EXPECT_EQ(level->civilianCounter, 1) << "roaming";

    // The rider is still in the scene for about 10 s after the fall, so further touches can reach
    // him and must change neither counter.
    trigger->OnTriggerEnter(Touch("Vehicle"));
    EXPECT_EQ(level->killCounter, 1) << "counted once";
    EXPECT_EQ(level->civilianCounter, 1);
    // The Ref turns false once the object is destroyed, which the raw pointer could not show.
    Ref<GameObject> gone = rider;
    Seconds(10.1f);
    EXPECT_FALSE(gone);
}

}  // namespace
}  // namespace sky::test
