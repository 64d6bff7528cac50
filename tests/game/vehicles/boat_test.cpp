// The boat: throttle, gear and rudder limits under the two control modes, the push of the propellers,
// splashes, the hidden proxy mesh, and the hull floated on the ocean (sleeping hulls measured only).
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/level_manager.h"
#include "game/vehicles/boat_controller.h"
#include "game/vehicles/game_control.h"
#include "game/vehicles/game_entity.h"
#include "game/vehicles/propeller_boats.h"
#include "game/vehicles/proxies.h"
#include "game/vehicles/splash_generator.h"
#include "kit/cameras/camera_director.h"
#include "kit/cameras/free_look_cam.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/character/character_templates.h"
#include "kit/character/third_person_character.h"
#include "kit/character/third_person_user_control.h"
#include "kit/hud/in_game_ui.h"
#include "kit/vehicles/vehicle_parts.h"
#include "kit/water/ocean.h"
#include "support/case_name.h"
#include "support/physics_fixture.h"

using namespace sky;

namespace {

class BoatTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        control = Make("GameControl")->AddComponent<GameControl>();
        boat = Make("Boat");
        auto* rb = boat->AddComponent<Rigidbody>();
        rb->SetMass(200);
        // No water holds the boat up here, so without gravity its motion comes from the propellers
        // alone.
        rb->SetUseGravity(false);
        boat->AddComponent<BoxCollider>()->SetSize({1.8f, 0.8f, 4.f});
        ship = boat->AddComponent<PropellerBoats>();
        GameObject* prop = Make("Propeller", &boat->transform());
        // At the stern end of the 4 m hull. The push acts 2 m behind the centre, which is what
        // lets a sideways part of it turn the boat.
        prop->transform().SetLocalPosition({0, 0, -2});
        ship->propellers.emplace_back(prop);
        GameObject* blade = Make("Rudder", &boat->transform());
        ship->rudder.emplace_back(blade);
        controller = boat->AddComponent<BoatController>();
        controller->ship = ship;
    }
    // Hold the boat's four directions as the on-screen buttons do (mode 2).
    static void Buttons(bool ahead, bool back, bool left = false, bool right = false) {
        // The flags are static and stay as written, so a hold lasts over the following frames
        // until another call changes it.
        GameControl::accelForward = ahead;
        GameControl::accelBackward = back;
        GameControl::steerLeft = left;
        GameControl::steerRight = right;
    }
    // Run frames until `done` or `limit` frames; return the frames run.
    int FramesUntil(const std::function<bool()>& done, int limit) {
        // The condition is tested before the first frame, so 0 means it already held. A result
        // equal to the limit does not tell whether the condition came true on the last frame or
        // never.
        int n = 0;
        while (!done() && n < limit) Frames(1), ++n;
        return n;
    }

    GameControl* control = nullptr;
    GameObject* boat = nullptr;
    PropellerBoats* ship = nullptr;
    BoatController* controller = nullptr;
};

TEST_F(BoatTest, FullThrottleFromRestTakesALittleOverAThousandFramesAndNeverPassesOne) {
    control->controlMode = 2;
    Buttons(true, false);
    float highest = 0;
    const int frames = FramesUntil(
        [&] {
            // The highest value is recorded before each frame, so a brief overshoot on the way up
            // is not missed.
            highest = std::max(highest, ship->throttle);
            return ship->throttle >= 0.99999f * 0.99999f;
        },
        3000);
    // The throttle gains about a thousandth a frame, so going from 0 to 1 takes roughly a thousand
    // frames.
    EXPECT_GT(frames, 1000);
    EXPECT_LT(frames, 1100);
    // Holding on at the limit shows that further presses do not push the throttle past 1.
    Frames(200);
    EXPECT_LE(std::max(highest, ship->throttle), 1.f);
    EXPECT_NEAR(ship->engine_rpm, ship->engine_max_rpm, 0.1f);
}

TEST_F(BoatTest, ReleasedTheEngineStopsExactlyAndOnlyThenTheGearChanges) {
    control->controlMode = 2;
    Buttons(true, false);
    Frames(300);
    Buttons(false, false);
    // 300 frames ahead give a throttle of about 0.3, and losing a thousandth a frame brings it
    // down in about 300 more. The comparison with 0 is exact because the gear may change only at a
    // full stop.
    const int frames = FramesUntil([&] { return ship->engine_rpm == 0.f; }, 2000);
    EXPECT_LT(frames, 400) << "each frame takes a thousandth off";
    EXPECT_EQ(ship->throttle, 0.f);
    // No button asks for reverse, so stopping alone leaves the gear ahead.
    EXPECT_EQ(ship->direction, 1);
    EXPECT_TRUE(controller->forward);
}

TEST_F(BoatTest, BackwardWhileGoingAheadBrakesFirstAndReversesAtZero) {
    control->controlMode = 2;
    Buttons(true, false);
    Frames(400);
    const float cruising = ship->throttle;
    Buttons(false, true);
    Frames(1);
    // From about 0.4, one braked frame must fall below 0.364, while the ordinary loss would leave
    // about 0.399.
    EXPECT_LT(ship->throttle, cruising * 0.91f) << "a brake, not just a thousandth";
    int frames = 0;
    // The gear is checked before each frame, as long as the engine turns. The limit of 200 ends
    // the loop should it never stop.
    while (ship->engine_rpm != 0.f && frames < 200) {
        EXPECT_EQ(ship->direction, 1) << "no reverse while the engine still turns";
        Frames(1), ++frames;
    }
    // The change of gear is allowed one frame after the engine speed reads 0.
    Frames(1);
    EXPECT_FALSE(controller->forward);
    EXPECT_EQ(ship->direction, -1);
    Frames(60);
    // Throttle stays positive in reverse; only the engine speed carries the sign. Sixty frames at
    // about a thousandth each give some 0.06.
    EXPECT_GT(ship->throttle, 0.05f);
    EXPECT_LT(ship->engine_rpm, 0.f) << "the same button now drives astern";
    // Forward again brakes the reverse down, then engages ahead.
    Buttons(true, false);
    FramesUntil([&] { return controller->forward; }, 400);
    EXPECT_EQ(ship->direction, 1);
}

TEST_F(BoatTest, TheRudderStaysWithinNinetyDegreesAndDriftsBackToTheMiddle) {
    // Called directly, without frames, so nothing drifts back in between. The 200 calls must cover
    // 90 degrees and the 400 after them the 180 from one limit to the other, so a step of 0.45
    // degrees or more is enough.
    for (int i = 0; i < 200; ++i) ship->RudderLeft();
    EXPECT_FLOAT_EQ(ship->angle, 90.f);
    for (int i = 0; i < 400; ++i) ship->RudderRight();
    EXPECT_FLOAT_EQ(ship->angle, -90.f);
    // Back to the middle, so the angle reached next comes from the held button alone.
    ship->angle = 0;
    control->controlMode = 2;
    Buttons(false, false, true, false);
    Frames(300);
    EXPECT_GT(ship->angle, 40.f);
    EXPECT_LE(ship->angle, 90.f);
    const Quaternion blade = ship->rudder[0]->transform().localRotation();
    EXPECT_NEAR(Angle(blade, AngleAxis(ship->angle, vec3::up)), 0.f, 1.f);  // a press behind
    Buttons(false, false, true, true);                                      // both: they cancel
    // Left and right together leave the rudder to its drift, which needs to bring it within a
    // tenth of a degree of the middle.
    Frames(400);
    EXPECT_LT(std::abs(ship->angle), 0.1f);
}

struct ModeCase {
    const char* name;
    // Mode 1 reads the keys, mode 2 the buttons, and mode 3 neither of them.
    int mode;
    bool keys;         // drive by the Q D Z S keys instead of the buttons
    bool accelerates;  // what holding ahead does
};

class BoatControlModes : public BoatTest, public ::testing::WithParamInterface<ModeCase> {
protected:
    // Feeds both states every time, so Hold(false, false) also releases whatever an earlier call
    // pressed.
    void Hold(bool ahead, bool left) {
        if (GetParam().keys) {
            Input::FeedKey(KeyCode::Z, ahead);
            Input::FeedKey(KeyCode::Q, left);
        } else {
            Buttons(ahead, false, left);
        }
    }
};

TEST_P(BoatControlModes, ReadTheirOwnInputOnly) {
    const ModeCase& c = GetParam();
    control->controlMode = c.mode;
    Hold(true, true);
    Frames(100);
    // Comparing the two truth values covers both kinds of case: the matching input must pass the
    // threshold, and the other must not. A hundred frames ahead reach a throttle of about 0.1,
    // twice the threshold.
    EXPECT_EQ(ship->throttle > 0.05f, c.accelerates);
    EXPECT_EQ(ship->angle > 10.f, c.accelerates);
    // Released before the test ends, so no key or button is left held.
    Hold(false, false);
}

// Each input is tried in its own mode and in the other's, and the buttons also in a mode that
// reads nothing.
INSTANTIATE_TEST_SUITE_P(Boat, BoatControlModes,
                         ::testing::Values(ModeCase{"ButtonsInButtonMode", 2, false, true},
                                           ModeCase{"KeysInKeyMode", 1, true, true},
                                           ModeCase{"KeysInButtonMode", 2, true, false},
                                           ModeCase{"ButtonsInKeyMode", 1, false, false},
                                           ModeCase{"ButtonsInNoMode", 3, false, false}),
                         test::CaseName());

TEST_F(BoatTest, KeysChangeTheGearOnlyOnTheFrameTheyGoDown) {
    control->controlMode = 1;
    Input::FeedKey(KeyCode::S, true);  // held from rest: reverse at once, on the press
    Frames(1);
    EXPECT_FALSE(controller->forward);
    Frames(100);
    EXPECT_LT(ship->engine_rpm, 0.f);
    Input::FeedKey(KeyCode::S, false);
    Input::FeedKey(KeyCode::Z, true);  // held: brakes the reverse to 0, but the press has passed
    // More than enough frames to stop the engine. In button mode the same hold would engage ahead
    // at 0; here the press came while the engine was still turning, so the gear stays in reverse
    // and the speed stays at 0.
    Frames(300);
    EXPECT_EQ(ship->engine_rpm, 0.f);
    EXPECT_FALSE(controller->forward);
    Input::FeedKey(KeyCode::Z, false);
    // One frame with the key up, so that the next one counts as a new press.
    Frames(1);
    Input::FeedKey(KeyCode::Z, true);
    Frames(1);
    EXPECT_TRUE(controller->forward);
    EXPECT_EQ(ship->direction, 1);
    Input::FeedKey(KeyCode::Z, false);
}

TEST_F(BoatTest, PropellersPushWithLastFramesEngineAndTheRudderTurnsTheBow) {
    auto* rb = boat->GetComponent<Rigidbody>();
    ship->throttle = 0.5f;
    // Without drag the engine speed after one frame is exactly the 300 that belongs to half
    // throttle.
    ship->drag = 0;
    Frames(1);  // the engine speed follows the throttle; nothing pushed yet
    EXPECT_FLOAT_EQ(ship->engine_rpm, 300.f);
    // Kept to show later that the propeller itself turns along with the engine.
    const float spun = ship->propellers[0]->transform().localEulerAngles().z;
    ship->angle = 30;
    Frames(20);
    EXPECT_GT(rb->velocity().z, 0.1f);
    // The force at z = -2 has a part towards +x, which gives a turn about y of -2 times that part,
    // so it is negative.
    EXPECT_LT(rb->angularVelocity().y, -0.01f) << "pushed to the right at the stern, the bow turns left";
    EXPECT_NE(ship->propellers[0]->transform().localEulerAngles().z, spun);
    // Astern the push reverses.
    ship->angle = 0;
    ship->direction = -1;
    // Both velocities are cleared, so the backward speed measured below comes only from the
    // reversed push.
    rb->SetVelocity(vec3::zero);
    rb->SetAngularVelocity(vec3::zero);
    Frames(20);
    EXPECT_LT(rb->velocity().z, -0.1f);
}

class SplashTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        ocean = Make("Ocean")->AddComponent<kit::Ocean>();  // flat, at 0
        point = Make("Bow");
        // Placed before the component is added: the tests count on (0, 1, 0), a metre above the
        // water, as the first remembered position.
        point->transform().SetPosition({0, 1, 0});
        splash = point->AddComponent<SplashGenerator>();
        splash->offset = {0, 0, 1};
    }
    kit::Ocean* ocean = nullptr;
    GameObject* point = nullptr;
    SplashGenerator* splash = nullptr;
};

TEST_F(SplashTest, ASlowCheckKeepsTheRememberedPositionForTheNext) {
    point->transform().SetPosition({1, 1, 0});  // 1 m: speed 2
    splash->Check();
    EXPECT_FLOAT_EQ(splash->speed, 2.f);
    // Too slow to count, so the old position stays. Slow movement adds up this way until one check
    // finds enough of it.
    EXPECT_EQ(splash->lastPosition, Vector3(0, 1, 0));
    point->transform().SetPosition({2, 1, 0});  // measured from the old spot: 2 m, speed 4
    splash->Check();
    EXPECT_FLOAT_EQ(splash->speed, 4.f);
    // Speed 4 is enough, so the next distance is measured from here.
    EXPECT_EQ(splash->lastPosition, Vector3(2, 1, 0));
    EXPECT_TRUE(ocean->field.rings().empty()) << "still above the water";
}

TEST_F(SplashTest, PlungingFastSplashesAtThePointByItsSpeed) {
    point->transform().SetPositionAndRotation({0, -0.5f, 5}, Euler(0, 90, 0));  // 5.02 m away, under
    splash->Check();
    ASSERT_EQ(ocean->field.rings().size(), 1u);
    const kit::WaterRing& r = ocean->field.rings()[0];
    // The offset (0, 0, 1) turned by 90 degrees about y becomes (1, 0, 0), and the object stands
    // at x = 0.
    EXPECT_NEAR(r.origin.x, 1.f, 1e-4f) << "the offset turns with the object";
    // Strength grows with speed up to 15 and then stays at 0.5; a speed of 7.5, for example, gives
    // 0.25.
    EXPECT_NEAR(r.strength, Clamp01(splash->speed / 15.f) * 0.5f, 1e-5f);
    // Under the water already, it does not splash again however fast it goes.
    point->transform().SetPosition({0, -0.5f, -5});
    splash->Check();
    // The 10 m jump means a speed of 20, but both ends are under water. Only a passage from above
    // to below makes a ring.
    EXPECT_EQ(ocean->field.rings().size(), 1u);
}

TEST_F(SplashTest, ChecksRunATenthOfASecondInAndEveryFifthAfter) {
    // Moving fast all the time, every check remembers the new position: the changes mark the checks.
    std::vector<int> checks;
    Vector3 seen = splash->lastPosition;
    for (int frame = 1; frame <= 40; ++frame) {
        // One metre a frame, at a constant height above the water, so the point never splashes.
        point->transform().SetPosition({0, 1, static_cast<float>(frame)});
        Frames(1);
        if (splash->lastPosition != seen) checks.push_back(frame), seen = splash->lastPosition;
    }
    // Checks near frames 5, 15, 25 and 35 fit into the 40, and at least three are needed to
    // compare two gaps.
    ASSERT_GE(checks.size(), 3u);
    // Frames last 0.02 s, so the tolerance lets the first check come one frame early or late.
    EXPECT_NEAR(checks[0] * 0.02f, 0.1f, 0.021f);
    for (size_t i = 1; i < checks.size(); ++i) EXPECT_EQ(checks[i] - checks[i - 1], 10) << "every 0.2 s";
}

TEST_F(BoatTest, ProxiesTakeTheirMeshAndThemselvesAway) {
    GameObject* hull = Make("HullProxy");
    hull->AddComponent<MeshRenderer>(MeshBuilder::Box(), Material::Create(Color::White()));
    hull->AddComponent<Proxies>();
    // The removal may take until the end of the frame. The hull object itself stays; only its
    // renderer and the Proxies component go.
    Frames(1);
    EXPECT_EQ(hull->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(hull->GetComponent<Proxies>(), nullptr);
}

class FloatingTest : public test::PhysicsFixture {
protected:
    GameObject* Hull(const Vector3& at, float mass) {
        Engine::BuildScope build;
        GameObject* h = CreateGameObject("Hull");
        h->transform().SetPosition(at);
        h->AddComponent<BoxCollider>()->SetSize({2, 1, 4});
        h->AddComponent<Rigidbody>()->SetMass(mass);
        auto* f = h->AddComponent<FloatingGameEntityRealist>();
        // The same box as the collider, so the volume that displaces water matches the body: 2 * 1
        // * 4 = 8 cubic metres.
        f->buoyancyMesh = MeshBuilder::Box({2, 1, 4});
        return h;
    }
};

TEST_F(FloatingTest, AHullFloatsOnTheOceanAndItsSpeedIsMeasured) {
    auto* ocean = Make("Ocean")->AddComponent<kit::Ocean>();
    // The hull's underside starts at -0.5, a metre above this level, so the first ten frames are a
    // free fall.
    ocean->field.level = -1.5f;
    GameObject* h = Hull({0, 0, 0}, 2400);  // 8 m^3: 0.3 m deep
    Frames(10);
    auto* f = h->GetComponent<FloatingGameEntityRealist>();
    auto* rb = h->GetComponent<Rigidbody>();
    // The measured speed may lag a step behind the body's, and one 0.02 s step of gravity adds
    // about 0.2 m/s, just inside the tolerance.
    EXPECT_NEAR(f->speed.y, rb->velocity().y, 0.25f) << "measured from how far it moved";
    Frames(600);
    // 2400 kg displace 2.4 cubic metres of water, which over a base of 2 by 4 m is 0.3 m of depth.
    // The centre lies 0.5 m above the underside, so it rests at -1.3.
    EXPECT_NEAR(h->transform().position().y, -1.5f - 0.3f + 0.5f, 0.03f);
    // The waterline cuts through the hull, so there must be triangles on both sides of it.
    EXPECT_GT(f->nbrWetTriangles, 0);
    EXPECT_GT(f->nbrDryTriangles, 0);
    // The water height is the mean round the point: on a flat sea, the sea.
    EXPECT_FLOAT_EQ(FloatingGameEntityRealist::realist({3, 0, 4}), -1.5f);
}

TEST_F(FloatingTest, ASleepingHullIsMeasuredButNotPushed) {
    auto* ocean = Make("Ocean")->AddComponent<kit::Ocean>();
    ocean->field.level = 5.f;  // deep under: a woken hull would shoot up
    GameObject* h = Hull({0, 0, 0}, 500);
    auto* rb = h->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* f = h->GetComponent<FloatingGameEntityRealist>();
    Frames(1);
    // The first frame may already have pushed the hull, so its velocity is cleared before it is
    // put to sleep.
    rb->SetVelocity(vec3::zero);
    rb->Sleep();
    const float y = h->transform().position().y;
    f->lastPosition = h->transform().position() - Vector3(0, 0, 0.1f);  // as if it had moved 0.1 m
    Frames(1);
    // 0.1 m within a 0.02 s frame is 5 m/s, although the body itself is at rest.
    EXPECT_NEAR(f->speed.z, 0.1f / 0.02f, 1e-3f);
    Frames(20);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_FLOAT_EQ(h->transform().position().y, y) << "five metres under, and not pushed up";
    // The made-up movement counts for one frame only; after that the remembered position has
    // caught up.
    EXPECT_FLOAT_EQ(f->speed.z, 0.f);
}

TEST_F(FloatingTest, AHullPutSomewhereElseIsNotThrownByItsJump) {
    auto* ocean = Make("Ocean")->AddComponent<kit::Ocean>();
    ocean->field.level = -1.5f;
    // -1.3 is the height at which this hull floats, so it is at rest before the jump.
    GameObject* h = Hull({0, -1.3f, 0}, 2400);
    Frames(100);
    // As a route places its boat at the start: far away, and deeper than it floats, so the water
    // pushes hard on it in the step it lands there.
    h->transform().SetPosition({60, -1.7f, -60});
    Frames(5);
    auto* rb = h->GetComponent<Rigidbody>();
    // The jump of about 85 m in one 0.02 s step would read as more than 4000 m/s if it were taken
    // for movement. The limit of 3 leaves room for the real push: 0.4 m too deep adds about 1.3
    // m/s in five frames.
    EXPECT_LT(glm::length(rb->velocity()), 3.f);
    EXPECT_LT(glm::length(rb->angularVelocity()), 0.5f) << "no spin from the place it left";
    EXPECT_LT(Distance(h->transform().position(), {60, -1.7f, -60}), 1.f);
}

TEST_F(FloatingTest, WithoutAnOceanNothingIsWet) {
    GameObject* h = Hull({0, 0, 0}, 500);
    Frames(5);
    EXPECT_EQ(h->GetComponent<FloatingGameEntityRealist>()->nbrWetTriangles, 0);
    EXPECT_LT(h->transform().position().y, -0.01f) << "it falls";
}

}  // namespace

namespace {

// A boat route that knows its boat and where its players step ashore.
struct BoatRouteStub : RouteMission {
    // As long as the boat is not set, no boat matches and the route offers no get-out point.
    Ref<GameObject> boat, getOut;
    // A count and not a flag, so ending the route twice would show.
    int ended = 0;
    void StartATVMission() override {}
    void StartBoatMission() override {}
    void StartHeliMission() override {}
    void EndBoatMission() override { ++ended; }
    GameObject* BoatGetOutPoint(const GameObject& b) const override {
        return &b == boat.Get() ? getOut.Get() : nullptr;
    }
};

class BoardingTest : public BoatTest {
protected:
    void SetUp() override {
        BoatTest::SetUp();
        ground = MakeGround(80);
        hud = kit::BuildInGameUI();
        camera = Instantiate(kit::MainCameraTemplate(), {0, 3, -8}, kIdentity);
        player = Instantiate(kit::PlayerTemplate(), {6, 0, 0}, kIdentity);
        boat->transform().SetPosition({0, 0.5f, 0});
        // Kinematic, so neither gravity nor a bump from the player moves the boat while positions
        // are compared.
        boat->GetComponent<Rigidbody>()->SetIsKinematic(true);
        boat->SetTag("Boat");
        kit::vehicle_parts::AddDoor(*boat, {-2.f, 0.5f, 0}, {2, 2, 3});
        GameObject* helm = Make("Helm", &boat->transform());
        helm->transform().SetLocalPosition({0, 0.4f, -0.5f});
        controller->playerStandingPosition = helm;
        // The far landing comes first, so simply taking the first entry would put the player at
        // -30 instead of 9.
        for (float x : {-30.f, 9.f}) {
            GameObject* landing = Make("Landing", nullptr);
            landing->transform().SetPosition({x, 0, 3});
            controller->landingPoints.emplace_back(landing);
        }
        // Off until somebody boards: boarding enables the controller and the exit disables it
        // again.
        controller->SetEnabled(false);
        Frames(2);
    }
    void Board() {
        player->transform().SetPosition({2.f, 0, 0});
        // The player was moved by hand, so physics gets a few frames to notice them at the door
        // before boarding is asked for.
        Frames(3);
        control->GetInVehicle();
        Frames(2);
    }
    // Walking needs all four at once: character, user control, collider and a body that physics
    // moves. Boarding turns each of them off and the exit has to bring every one back.
    bool OnFoot() const {
        return player->GetComponent<kit::ThirdPersonCharacter>()->enabled() &&
               player->GetComponent<kit::ThirdPersonUserControl>()->enabled() &&
               player->GetComponent<CapsuleCollider>()->enabled() &&
               !player->GetComponent<Rigidbody>()->isKinematic();
    }

    GameObject* ground = nullptr;
    kit::InGameUI* hud = nullptr;
    GameObject* camera = nullptr;
    GameObject* player = nullptr;
};

TEST_F(BoardingTest, TheDoorTakesThePlayerAboardAndTheExitPutsThemAshore) {
    ASSERT_TRUE(OnFoot());
    Board();
    ASSERT_EQ(controller->driver(), player);
    EXPECT_TRUE(controller->enabled());
    // The player becomes a child of the boat and is carried along, so code that looks at the root
    // finds the boat and its tag.
    EXPECT_EQ(&player->transform().root(), &boat->transform());
    EXPECT_EQ(player->transform().root().gameObject().tag(), "Boat");
    EXPECT_LT(
        Distance(player->transform().position(), controller->playerStandingPosition->transform().position()),
        1e-3f);
    EXPECT_EQ(hud->controlSet(), kit::ControlSet::Boat);
    auto* chase = camera->GetComponent<kit::VehicleCamera>();
    EXPECT_TRUE(chase->enabled());
    EXPECT_EQ(chase->target.Get(), boat);
    EXPECT_FALSE(camera->GetComponent<kit::FreeLookCam>()->enabled());
    EXPECT_FALSE(player->GetComponent<kit::ThirdPersonCharacter>()->enabled());
    EXPECT_FALSE(player->GetComponent<kit::ThirdPersonUserControl>()->enabled());
    EXPECT_FALSE(player->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_TRUE(player->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(player->GetComponent<Rigidbody>()->useGravity());
    EXPECT_EQ(BoatController::Carrying(*player), controller);

    // No boat route runs: the exit still takes the player off, at the nearest landing.
    control->GetOutBoat();
    EXPECT_EQ(controller->driver(), nullptr);
    EXPECT_FALSE(controller->enabled());
    EXPECT_EQ(player->transform().parent(), nullptr);
    // The landing at 9 is nearer than the one at -30, and the player is put exactly on it.
    EXPECT_EQ(player->transform().position(), Vector3(9, 0, 3));
    EXPECT_TRUE(OnFoot());
    EXPECT_EQ(hud->controlSet(), kit::ControlSet::OnFoot);
    EXPECT_FALSE(chase->enabled());
    // The target is dropped along with the camera's enabled state, so the chase camera keeps no
    // hold on the boat.
    EXPECT_EQ(chase->target.Get(), nullptr);
    EXPECT_TRUE(camera->GetComponent<kit::FreeLookCam>()->enabled());
}

TEST_F(BoardingTest, TheBoatRoutesOwnBoatLandsAtTheRoutesGetOutPoint) {
    GameObject* levelObj = Make("Level");
    auto* level = levelObj->AddComponent<LevelManager>();
    auto* route = Make("BoatRoute", &levelObj->transform())->AddComponent<BoatRouteStub>();
    route->missionType = MissionType::Boat;
    GameObject* out = Make("GetOut");
    // Away from both landings and turned by 90 degrees, so position and rotation each show that
    // the route's point was used.
    out->transform().SetPositionAndRotation({-4, 0, 12}, Euler(0, 90, 0));
    route->getOut = out;
    level->CurrentActiveMission = route;
    Frames(1);
    Board();
    ASSERT_EQ(controller->driver(), player);
    // Set only now, after boarding; from here on the route answers for this boat, and the exit
    // prefers its point to the nearest landing.
    route->boat = boat;
    control->GetOutBoat();
    EXPECT_EQ(route->ended, 1) << "the route is ended first";
    EXPECT_EQ(player->transform().position(), Vector3(-4, 0, 12));
    EXPECT_NEAR(Angle(player->transform().rotation(), Euler(0, 90, 0)), 0.f, 0.01f);
    EXPECT_TRUE(OnFoot());
}

}  // namespace
