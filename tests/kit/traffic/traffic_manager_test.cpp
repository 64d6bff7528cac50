/*
 * Checks how a TrafficManager fills the roads round a player with AI cars, holds their number and
 * clears up after them. A test lays road nodes, places a player, adds the manager with
 * MakeManager, then steps frames and reads m->cars(). Watch reports a car on the first frame it is
 * listed, so the tests can judge where cars appear; other tests compare car pointers before and
 * after a change to tell a moved car from a new one. The roads must exist and the manager's fields
 * be set before the first frame is run.
 */
#include <map>
#include <set>

#include "engine/render/camera.h"
#include "kit/traffic/traffic_manager.h"
#include "kit/vehicles/vehicle_controller.h"
#include "traffic_fixture.h"

namespace sky::test {
namespace {

using kit::AIVehicle;
using kit::TrafficManager;

class TrafficManagerTest : public TrafficFixture {
protected:
    void SetUp() override {
        TrafficFixture::SetUp();
        // At 30 frames a second, frame counts read as time: 120 frames are 4 s and 30 * 20 are 20
        // s.
        frameTime = 1.f / 30.f;
    }
    TrafficManager* MakeManager(GameObject* player, int cars) {
        auto* m = Make("Traffic")->AddComponent<TrafficManager>();
        m->player = player;
        m->maxCars = cars;
        m->carTemplates = {kit::WithAIVehicle(kit::CarTemplate(kit::CarKind::Sedan), {.seatDriver = false})};
        return m;
    }
    // Run frames, calling `onNew` with every car the first frame it is in the manager's care.
    template <class F>
    void Watch(TrafficManager* m, int frames, F&& onNew) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            // insert().second is true just the first time a pointer goes in, so a car is reported
            // once, even if the manager later moves it elsewhere. Empty references are skipped.
            for (const Ref<AIVehicle>& c : m->cars())
                if (AIVehicle* ai = c.Get(); ai && seen.insert(ai).second) onNew(*ai);
        }
    }
    // Kept between calls, so a second Watch in the same test does not report known cars again;
    // gtest builds a new fixture for the next test.
    std::set<const AIVehicle*> seen;
};

TEST_F(TrafficManagerTest, KeepsItsCarsOnTheRoadsBetween80And250MetresOfThePlayer) {
    // Seven nodes a side, 90 m apart, reach from -270 to 270 on both axes, enough road for the
    // whole 80 to 250 m ring on most sides of the player.
    MakeGrid(7);
    GameObject* player = MakePlayer({10, 0, 20});
    TrafficManager* m = MakeManager(player, 12);
    float nearest = 1e9f, furthest = 0;
    Watch(m, 120, [&](AIVehicle& car) {
        const float d = FlatDistance(car.transform().position(), player->transform().position());
        nearest = std::min(nearest, d);
        furthest = std::max(furthest, d);
        EXPECT_EQ(car.status, AIVehicle::Status::Driving);
        // A failed ASSERT returns from this lambda only: the lane check is skipped for that car,
        // and the test goes on.
        ASSERT_NE(car.previousWaypoint.Get(), nullptr);
        // On a lane: to the right of the road it was put on.
        EXPECT_NEAR(RightOfLine(car.previousWaypoint->position(), car.currentWaypoint->position(),
                                car.transform().position()),
                    1.75f, 0.6f);
    });
    // Also proves that Watch saw cars: with none, nearest would stay 1e9 and furthest 0, and both
    // range checks below would pass.
    EXPECT_EQ(m->carCount(), 12);
    // The metre of slack at both limits is for movement: the position is read after the frame in
    // which the car appeared.
    EXPECT_GE(nearest, 79.f);
    EXPECT_LE(furthest, 251.f);

    // The count holds while they drive about.
    Watch(m, 30 * 20, [](AIVehicle&) {});
    EXPECT_EQ(m->carCount(), 12);
    EXPECT_EQ(TrafficManager::Instance, m);
}

TEST_F(TrafficManagerTest, CarsAppearOutOfTheCamerasView) {
    MakeGrid(7);
    GameObject* player = MakePlayer({0, 0, 0});
    GameObject* camObj = Make("Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 3, -8});
    Camera* cam = camObj->AddComponent<Camera>();
    // Far beyond the 250 m at which cars are put down, so distance alone does not take a car out
    // of view.
    cam->farClipPlane = 1000;
    TrafficManager* m = MakeManager(player, 16);
    int inView = 0;
    Watch(m, 150, [&](AIVehicle& car) {
        if (cam->IsVisible(Bounds(car.transform().position() + Vector3(0, 1, 0), {4, 2, 4}))) ++inView;
    });
    EXPECT_EQ(m->carCount(), 16);
    EXPECT_EQ(inView, 0);
}

TEST_F(TrafficManagerTest, NeverPutsACarWhereABodyAlreadyStands) {
    // One long road whose lane is lined with stranded bodies every 9 m.
    kit::RoadNode* a = MakeNode({0, 0, -200});
    kit::RoadNode* b = MakeNode({0, 0, 200});
    kit::RoadNode::Connect(*a, *b);
    // Standing 150 m beside the middle of the road, the player is 150 m from its nearest point and
    // 250 m from its ends (150, 200, 250 triangle). The whole road is thus within spawning
    // distance, and just the bodies can keep it empty.
    GameObject* player = MakePlayer({-150, 0, 0});
    std::vector<GameObject*> blockers;
    // Bodies 4 m long every 9 m leave gaps of 5 m, in the lanes of both directions.
    for (float z = -200; z <= 200; z += 9) {
        blockers.push_back(MakeBox("Stranded", {1.75f, 0.75f, z}, {1.8f, 1.5f, 4.f}, 1000));
        blockers.push_back(MakeBox("Stranded", {-1.75f, 0.75f, z}, {1.8f, 1.5f, 4.f}, 1000));
    }
    TrafficManager* m = MakeManager(player, 4);
    Frames(120);
    EXPECT_EQ(m->carCount(), 0);

    // With the bodies gone the same road must take cars, which shows that they were what held the
    // count at 0.
    for (GameObject* g : blockers) Destroy(g);
    float closest = 1e9f;
    Watch(m, 120, [&](AIVehicle& car) {
        // Where it appears, nothing else stands: not inside (nor touching) another car.
        for (const Ref<AIVehicle>& o : m->cars())
            if (o.Get() != &car)
                closest =
                    std::min(closest, FlatDistance(car.transform().position(), o->transform().position()));
    });
    EXPECT_EQ(m->carCount(), 4);
    EXPECT_GT(closest, 6.f);
}

TEST_F(TrafficManagerTest, FarCarsAreMovedNearThePlayerRatherThanRebuilt) {
    MakeGrid(7);
    GameObject* player = MakePlayer({-250, 0, -250});
    TrafficManager* m = MakeManager(player, 10);
    Frames(120);
    ASSERT_EQ(m->carCount(), 10);
    std::set<const AIVehicle*> before;
    for (const Ref<AIVehicle>& c : m->cars()) before.insert(c.Get());
    // Taken once the fleet is full, so an equal count at the end means that cars were not added as
    // extra objects.
    const size_t objects = engine->objects().size();

    // A jump of about 707 m: a car within 300 m of the old place is now over 400 m from the new
    // one, so the whole fleet has to follow.
    player->transform().SetPosition({250, 0, 250});
    Frames(90);
    std::set<const AIVehicle*> after;
    for (const Ref<AIVehicle>& c : m->cars()) {
        after.insert(c.Get());
        EXPECT_LT(FlatDistance(c->transform().position(), player->transform().position()), 300.f);
    }
    // From then on a car that drives off beyond 300 m is soon brought back.
    std::map<const AIVehicle*, int> farFrames;
    int longest = 0;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        for (const Ref<AIVehicle>& c : m->cars()) {
            const bool far = FlatDistance(c->transform().position(), player->transform().position()) > 300.f;
            int& n = farFrames[c.Get()];
            // Counts frames in a row: far, far, near, far gives 1, 2, 0, 1, and longest keeps the
            // 2.
            n = far ? n + 1 : 0;
            longest = std::max(longest, n);
        }
    }
    EXPECT_LT(longest, 90) << "frames a car stayed beyond 300 m";
    EXPECT_EQ(m->carCount(), 10);
    // Pointers are compared, so a car destroyed and built anew at another address would show up
    // here.
    EXPECT_EQ(after, before) << "the same cars, moved";
    EXPECT_EQ(engine->objects().size(), objects);
}

TEST_F(TrafficManagerTest, ACarTakenOverLeavesItsCareAndIsReplaced) {
    MakeGrid(7);
    GameObject* player = MakePlayer({0, 0, 0});
    TrafficManager* m = MakeManager(player, 6);
    Frames(90);
    ASSERT_EQ(m->carCount(), 6);
    AIVehicle* taken = m->cars().front().Get();
    taken->status = AIVehicle::Status::EmptyOff;  // the police car's exit does this
    Frames(60);
    EXPECT_EQ(m->carCount(), 6);
    for (const Ref<AIVehicle>& c : m->cars()) EXPECT_NE(c.Get(), taken);
    EXPECT_FALSE(taken->gameObject().isDestroying()) << "the car itself stays where it is";

    // Left behind out of sight, the abandoned car is cleared away; one the player drives never is.
    AIVehicle* driven = m->cars().front().Get();
    drive.driving = true;
    // The driver is a second player object made at the car. The manager still follows the first
    // one, so moving that away leaves both cars far behind.
    ASSERT_TRUE(driven->controller()->GetIn(*MakePlayer(driven->transform().position())));
    // Ref turns false once its object is gone, whereas the raw pointers could not be tested after
    // a destroy.
    Ref<AIVehicle> abandoned(taken), kept(driven);
    Frames(2);
    ASSERT_EQ(driven->status, AIVehicle::Status::Player);
    player->transform().SetPosition({900, 0, 900});
    Frames(5);
    EXPECT_FALSE(abandoned);
    EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace sky::test
