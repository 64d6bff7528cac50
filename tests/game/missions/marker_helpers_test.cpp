// The guide image at a vehicle's door and the arrow that points at the current route point.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "game/missions/look_at_check_point.h"
#include "game/missions/vehicle_door_guide.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;

namespace {

class VehicleDoorGuideTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = Make("Canvas");
        GameObject* door = Make("HandleTrigger");
        guide = door->AddComponent<VehicleDoorGuide>();
        guide->GuideImg = Template{"Guide", [](GameObject& root) {
                                       root.transform().SetLocalPosition({120, -40, 0});
                                   }};
        Frames(1);
    }
    Collider* Walker(const char* rootTag = "Player") {
        GameObject* root = Make("PlayerRoot");
        root->SetTag(rootTag);
        return Make("Foot", &root->transform())->AddComponent<BoxCollider>();
    }
    GameObject* canvas = nullptr;
    VehicleDoorGuide* guide = nullptr;
};

TEST_F(VehicleDoorGuideTest, PlayerAtTheDoorSeesTheGuideForThreeSeconds) {
    ASSERT_EQ(guide->canvasObj.Get(), canvas);
    guide->OnTriggerEnter(*Walker());
    Ref<GameObject> img = guide->temp;
    ASSERT_TRUE(img);
    EXPECT_EQ(img->name(), "GuideImage");
    EXPECT_EQ(img->transform().parent(), &canvas->transform());
    EXPECT_EQ(img->transform().localPosition(), Vector3(120, -40, 0));  // the template's own layout
    Seconds(2.9f);
    EXPECT_TRUE(img);
    Seconds(0.2f);
    EXPECT_FALSE(img);
}

TEST_F(VehicleDoorGuideTest, LeavingTheDoorRemovesItAtOnce) {
    Collider* walker = Walker();
    guide->OnTriggerEnter(*walker);
    Ref<GameObject> img = guide->temp;
    Frames(10);
    guide->OnTriggerExit(*walker);
    Frames(1);
    EXPECT_FALSE(img);
}

TEST_F(VehicleDoorGuideTest, OnlyThePlayerOnFootCounts) {
    for (const char* tag : {"Driving", "Human", "Biker"}) {
        SCOPED_TRACE(tag);
        guide->OnTriggerEnter(*Walker(tag));
        EXPECT_FALSE(guide->temp);
        EXPECT_EQ(canvas->transform().childCount(), 0);
    }
    // Someone else leaving does not take the player's guide away.
    guide->OnTriggerEnter(*Walker());
    Ref<GameObject> img = guide->temp;
    guide->OnTriggerExit(*Walker("Human"));
    Frames(1);
    EXPECT_TRUE(img);
}

class LookAtCheckPointTest : public EngineFixture {};

TEST_F(LookAtCheckPointTest, ArrowFollowsTheShowingPointAndKeepsItsTurnWithoutOne) {
    GameObject* arrow = Make("Arrow");
    arrow->AddComponent<LookAtCheckPoint>();
    GameObject* a = Make("PointA");
    a->SetTag("CheckPoint");
    a->transform().SetPosition({10, 0, 0});
    GameObject* b = Make("PointB");
    b->SetTag("CheckPoint");
    b->transform().SetPosition({0, 0, -10});
    b->SetActive(false);

    Frames(1);
    EXPECT_NEAR(glm::dot(arrow->transform().forward(), Vector3(1, 0, 0)), 1.f, 1e-4f);
    // The route moves on: A hides, B shows.
    a->SetActive(false);
    b->SetActive(true);
    Frames(1);
    EXPECT_NEAR(glm::dot(arrow->transform().forward(), Vector3(0, 0, -1)), 1.f, 1e-4f);
    // The point moves (a moving target) and the arrow keeps up.
    b->transform().SetPosition({-10, 0, 0});
    Frames(1);
    EXPECT_NEAR(glm::dot(arrow->transform().forward(), Vector3(-1, 0, 0)), 1.f, 1e-4f);
    // No point showing: the arrow stays as it was.
    b->SetActive(false);
    Frames(1);
    EXPECT_NEAR(glm::dot(arrow->transform().forward(), Vector3(-1, 0, 0)), 1.f, 1e-4f);
    // A point that stops being the checkpoint (re-tagged) is let go.
    b->SetActive(true);
    b->SetTag("Untagged");
    a->SetActive(true);
    Frames(1);
    EXPECT_NEAR(glm::dot(arrow->transform().forward(), Vector3(1, 0, 0)), 1.f, 1e-4f);
}

}  // namespace
