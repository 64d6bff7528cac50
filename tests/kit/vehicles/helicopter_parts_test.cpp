// The helicopter's kit parts: the rotor, the template and the ride door that boards it.
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "kit/vehicles/engine_sound.h"
#include "kit/vehicles/rotor.h"
#include "kit/vehicles/vehicle_door.h"
#include "vehicle_fixture.h"

using namespace sky;
using namespace sky::kit;

namespace {

using HelicopterPartsTest = sky::test::VehicleFixture;

// Rotor behaviour is checked on bare objects and the assembled helicopter on its template. The
// rotor tests set public fields between calls of Frames, then read back the angle, the local
// rotation or the active flags, so a change shows only after a frame has run. The template test
// runs physics steps instead, letting the body settle before its pose, tags, rotors, doors and
// sound are examined.
TEST_F(HelicopterPartsTest, ARotorTurnsAtItsSpeedAboutItsAxisFromItsRestPose) {
    GameObject* hub = Make("Hub");
    hub->transform().SetLocalRotation(Euler(0, 0, 90));  // a tail rotor standing on its side
    auto* rotor = hub->AddComponent<Rotor>();
    Frames(1);
    rotor->rotorSpeed = 90;  // degrees per second: 1.8 a frame
    Frames(25);
    EXPECT_NEAR(rotor->angle(), 45.f, 0.01f);
    // The rest pose stands on the left, so the spin is about the hub's own up axis; swapped, it
    // would turn about the parent's. 25 frames of 1.8 degrees make the 45.
    const Quaternion expected = Euler(0, 0, 90) * AngleAxis(45, vec3::up);
    EXPECT_LT(Angle(hub->transform().localRotation(), expected), 0.05f);

    rotor->rotorSpeed = -900;  // backwards, many turns: the angle stays in one turn
    // Each frame takes off 18 degrees, 3600 in all. A plain fmod of 45 - 3600 would give -315 and
    // fail the lower bound.
    Frames(200);
    EXPECT_GE(rotor->angle(), 0.f);
    EXPECT_LT(rotor->angle(), 360.f);
    Time::SetTimeScale(0);
    const float held = rotor->angle();
    Frames(5);
    EXPECT_EQ(rotor->angle(), held) << "a paused game holds the blades";
}

TEST_F(HelicopterPartsTest, FastRotorsShowTheirDiscSlowOnesTheirBlades) {
    GameObject* hub = Make("Hub");
    GameObject* blades = Make("Blades", &hub->transform());
    GameObject* disc = Make("Blur", &hub->transform());
    auto* rotor = hub->AddComponent<Rotor>();
    rotor->blades = blades;
    rotor->blurred = disc;
    // -800 shows that direction doesn't matter, and the closing 100 that the blades come back
    // after the disc.
    for (float speed : {0.f, 700.f, 800.f, -800.f, 100.f}) {
        rotor->rotorSpeed = speed;
        Frames(1);
        const bool fast = std::abs(speed) > rotor->blurSpeed;
        EXPECT_EQ(disc->activeSelf(), fast) << speed;
        EXPECT_EQ(blades->activeSelf(), !fast) << speed;
    }
}

TEST_F(HelicopterPartsTest, TheHelicopterIsBuiltOfThePartsTheGameLooksFor) {
    GameObject* h = Spawn(HelicopterTemplate());
    Steps(50);
    EXPECT_EQ(h->tag(), "Heli");
    auto* rb = h->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), HeliTuning().mass);
    EXPECT_NEAR(h->transform().position().y, 0.f, 0.05f) << "stands on its skids";
    EXPECT_LT(Angle(h->transform().rotation(), kIdentity), 0.5f);
    Transform* body = h->transform().Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->gameObject().tag(), "Vehicle");
    for (const char* name : {"MainRotor", "TailRotor"}) {
        Transform* r = h->transform().Find(name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_NE(r->gameObject().GetComponent<Rotor>(), nullptr) << name;
    }
    const auto doors = h->GetComponentsInChildren<VehicleDoor>();
    ASSERT_EQ(doors.size(), 2u);
    for (const VehicleDoor* d : doors) EXPECT_EQ(d->gameObject().tag(), "HandleTrigger");
    auto* sound = h->GetComponent<AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->loop);
    EXPECT_EQ(sound->clip, RotorLoopClip());
    EXPECT_EQ(sound->pitch, 0.f) << "silent until the engine turns";
}

}  // namespace
