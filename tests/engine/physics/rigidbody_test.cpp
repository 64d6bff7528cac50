// Rigid bodies: gravity, forces, constraints, kinematic bodies, teleports, sleep, compounds.
#include <gtest/gtest.h>

#include <cmath>

#include "support/physics_fixture.h"

using namespace sky;
using sky::test::PhysicsFixture;

namespace {

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, FallsUnderGravityAndLandsOnAStaticBox) {
    MakeGround();
    GameObject* box = MakeBox("Crate", {0, 10.5f, 0}, {1, 1, 1});
    Steps(25);  // 0.5 s of free fall: 0.5 g t^2 = 1.226 m
    // Bullet updates the velocity before the position, so 25 steps fall about 1.275 m, a little
    // more than the formula gives. The tolerance of 0.05 only just takes that in, so a longer step
    // or a tighter bound would fail here.
    EXPECT_NEAR(box->transform().position().y, 10.5f - 1.226f, 0.05f);
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().y, -9.81f * 0.5f, 0.05f);
    Steps(150);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f) << "rests with its base on the top face";
    EXPECT_NEAR(box->transform().position().x, 0.f, 1e-3f);
}

TEST_F(RigidbodyTest, WithoutGravityItFloats) {
    GameObject* box = MakeBox("Crate", {0, 5, 0}, {1, 1, 1});
    box->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(20);
    EXPECT_FLOAT_EQ(box->transform().position().y, 5.f);
}

TEST_F(RigidbodyTest, GravityOfTheWorldCanChange) {
    GameObject* box = MakeBox("Crate", {0, 5, 0}, {1, 1, 1});
    // The new gravity replaces the old one instead of adding to it: 2 m/s^2 for 1 s gives 2 m/s in
    // x, and the height stays exactly the same.
    Physics::SetGravity({2, 0, 0});
    Steps(50);  // 1 s
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().x, 2.f, 1e-3f);
    EXPECT_FLOAT_EQ(box->transform().position().y, 5.f);
}

// One force mode, the amount applied along X and the speed it should leave behind.
struct ForceCase {
    ForceMode mode;
    float amount;
    float expectedSpeed;  // after one step, mass 2
};

TEST_F(RigidbodyTest, ForceModesScaleByMassAndStep) {
    // Force and Acceleration act over the 0.02 s step, while Impulse and VelocityChange act at
    // once. Only Force and Impulse are divided by the mass. For an amount of 10 and a mass of 2
    // the speeds are 0.1, 0.2, 5 and 10.
    const ForceCase cases[] = {
        {ForceMode::Force, 10, 10.f / 2 * 0.02f},
        {ForceMode::Acceleration, 10, 10.f * 0.02f},
        {ForceMode::Impulse, 10, 10.f / 2},
        {ForceMode::VelocityChange, 10, 10.f},
    };
    for (const ForceCase& c : cases) {
        GameObject* box = MakeBox("Crate", {0, 0, 0}, {1, 1, 1}, 2.f);
        auto* rb = box->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->AddForce({c.amount, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        // A force that stayed on would add its share again in this step, taking the first case
        // from 0.1 to 0.2.
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << "forces last one step";
        // Each case starts at the origin, so the old box has to be gone before the next one is
        // made, or the two would push each other apart.
        Destroy(box);
        Steps(1);
    }
}

TEST_F(RigidbodyTest, RelativeForceAndTorqueUseLocalAxes) {
    GameObject* box = MakeBox("Crate", {0, 0, 0}, {1, 1, 1});
    box->transform().SetRotation(Euler(0, 90, 0));  // forward is now +X
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    // The rotation was written to the transform, so a step carries it to the body before the
    // relative calls turn local axes into world axes.
    Steps(1);
    rb->AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
    rb->AddRelativeTorque({0, 0, 2}, ForceMode::VelocityChange);  // about local Z = world X
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 3.f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 0.f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().x, 2.f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().z, 0.f, 1e-3f);
}

TEST_F(RigidbodyTest, ForceAtPositionAlsoTurns) {
    GameObject* box =
        MakeBox("Crate", {0, 0, 0}, {1, 1, 1}, 6.f);  // I = m/12 (a^2 + a^2) = 1 about each axis
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    // With an inertia of 1 the turn rate below has the same value as r x J. Checking it first
    // shows whether a later failure comes from the inertia or from the force.
    EXPECT_NEAR(rb->inertiaTensor().y, 1.f, 1e-4f);
    // An impulse of 4 along +Z at 1 m on +X: linear 4/6, angular (r x J) / I = (0, -4, 0).
    rb->AddForceAtPosition({0, 0, 4}, {1, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 4.f / 6.f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, -4.f, 1e-3f);
}

TEST_F(RigidbodyTest, AccelerationTorqueIgnoresInertia) {
    // The inertia about Y is 5/12 * (4 + 16) = 8.33. A plain torque of 10 would give only 0.024
    // rad/s in one step, while an acceleration gives 0.2 for a body of any shape or mass.
    GameObject* box = MakeBox("Crate", {0, 0, 0}, {2, 1, 4}, 5.f);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->AddTorque({0, 10, 0}, ForceMode::Acceleration);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().y, 10.f * 0.02f, 1e-4f);
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
    MakeGround();
    GameObject* box = MakeBox("Crate", {0, 3, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    // X is the only position axis used here that stays free. At 5 m/s, 30 steps move the box 3 m
    // along it, which clears the 2 m bound below.
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    rb->AddTorque({3, 3, 3}, ForceMode::VelocityChange);
    rb->SetVelocity({5, -4, 0});
    Steps(30);
    EXPECT_FLOAT_EQ(box->transform().position().y, 3.f) << "gravity and velocity cannot move a frozen axis";
    EXPECT_GT(box->transform().position().x, 2.f);
    EXPECT_NEAR(Angle(box->transform().rotation(), kIdentity), 0.f, 1e-3f);
    // Freed, it falls.
    rb->SetConstraints(RigidbodyConstraints::None);
    // Ten steps from rest drop the box about 0.2 m, enough to pass 2.9.
    Steps(10);
    EXPECT_LT(box->transform().position().y, 2.9f);
}

TEST_F(RigidbodyTest, FrozenRotationSurvivesAnOffCentreHit) {
    MakeGround();
    GameObject* pillar = MakeBox("Pillar", {0, 1, 0}, {0.5f, 2, 0.5f});
    // Turning about Y stays free, so the hit may spin the pillar. That is why the check looks at
    // its up vector, which such a spin leaves alone, and not at the whole rotation.
    pillar->GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                                                      RigidbodyConstraints::FreezeRotationZ);
    GameObject* ball = MakeSphere("Ball", {-3, 1.8f, 0}, 0.2f);
    ball->GetComponent<Rigidbody>()->SetMass(5);
    // Without gravity the ball flies level and meets the pillar at y = 1.8, close to its top at 2,
    // where the push to tip it is strong.
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    ball->GetComponent<Rigidbody>()->SetVelocity({15, 0, 0});
    Steps(60);
    const Vector3 up = pillar->transform().up();
    EXPECT_NEAR(up.y, 1.f, 1e-3f) << "hit near the top, it slides but cannot tip";
    EXPECT_GT(pillar->transform().position().x, 0.05f);
}

TEST_F(RigidbodyTest, KinematicSwitchStopsAndRestartsPhysics) {
    GameObject* box = MakeBox("Car", {0, 10, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    Steps(10);
    ASSERT_LT(rb->velocity().y, -1.f);
    rb->SetIsKinematic(true);
    const float y = box->transform().position().y;
    // A kinematic body must drop this impulse, not keep it for later, or the box would shoot
    // upwards once it is dynamic again.
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);
    Steps(20);
    EXPECT_FLOAT_EQ(box->transform().position().y, y) << "frozen: no gravity, no forces";
    EXPECT_EQ(glm::length(rb->velocity()), 0.f);
    rb->SetIsKinematic(false);
    Steps(10);
    EXPECT_LT(box->transform().position().y, y - 0.1f) << "physical again: it falls from rest";
    // Ten steps from rest give 1.96 m/s. Had the speed from before the switch come back, it would
    // be about twice that.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 0.05f);
}

TEST_F(RigidbodyTest, KinematicMovePositionPushesDynamicBodies) {
    MakeGround();
    GameObject* pusher = MakeBox("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
    auto* prb = pusher->GetComponent<Rigidbody>();
    prb->SetIsKinematic(true);
    GameObject* crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Steps(5);
    for (int i = 0; i < 100; ++i) {
        // Each target is built from the position the last step reached, so one step has to run for
        // each call. 100 moves of 0.05 m take the pusher from -3 to 2, at a speed of 2.5 m/s.
        prb->MovePosition(prb->position() + Vector3(0.05f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.f, 1e-3f) << "the transform follows MovePosition";
    EXPECT_GT(crate->transform().position().x, 2.5f) << "the crate was pushed ahead";
}

// A dynamic body is put at the target within one step. Gravity is off, so that nothing moves it
// away again before the check.
TEST_F(RigidbodyTest, DynamicMovePositionPlacesTheBody) {
    GameObject* box = MakeBox("Crate", {0, 0, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->MovePosition({4, 1, 0});
    rb->MoveRotation(Euler(0, 45, 0));
    Steps(1);
    EXPECT_NEAR(glm::distance(box->transform().position(), Vector3(4, 1, 0)), 0.f, 1e-4f);
    EXPECT_NEAR(Angle(box->transform().rotation(), Euler(0, 45, 0)), 0.f, 0.01f);
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsBeforeTheNextStep) {
    MakeGround();
    GameObject* box = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    Steps(150);
    ASSERT_TRUE(rb->IsSleeping());
    box->transform().SetPosition({10, 5, 0});
    Steps(1);
    EXPECT_FALSE(rb->IsSleeping()) << "a teleport wakes the body";
    EXPECT_NEAR(box->transform().position().x, 10.f, 1e-4f);
    EXPECT_LT(box->transform().position().y, 5.f) << "and it falls from its new place";
    EXPECT_GT(box->transform().position().y, 4.9f);
    // A teleported dynamic body keeps its velocity.
    rb->SetVelocity({0, 0, 3});
    Steps(1);
    // The step before has already moved the box to z = 0.06. Setting z back to 0 and stepping once
    // gives 0.06 again, while a teleport that left z alone would give 0.12.
    box->transform().SetPosition({-10, 5, 0});
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 3.f, 1e-3f);
    EXPECT_NEAR(box->transform().position().z, 3.f * 0.02f, 1e-3f) << "placed at z = 0, then one step on";
}

TEST_F(RigidbodyTest, StaticColliderFollowsItsTransformAndWakesWhatRestsOnIt) {
    GameObject* platform = MakeStaticBox("Platform", {0, -0.5f, 0}, {4, 1, 4});
    GameObject* crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = crate->GetComponent<Rigidbody>();
    Steps(150);
    ASSERT_TRUE(rb->IsSleeping());
    platform->transform().SetPosition({0, -3, 0});  // drop the platform away
    // The platform's top goes from 0 to -2.5, so the crate has 2.5 m to fall, which takes about 36
    // of these 40 steps.
    Steps(40);
    EXPECT_LT(crate->transform().position().y, -1.5f) << "it woke and fell onto the lowered platform";
    RaycastHit hit;
    // At x = 1.5 the ray passes beside the crate, which is 1 m wide, but still meets the platform,
    // which reaches 2 m from its centre.
    ASSERT_TRUE(Physics::Raycast({1.5f, 5, 0}, vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Platform");
    EXPECT_NEAR(hit.point.y, -2.5f, 1e-3f);
}

TEST_F(RigidbodyTest, RemovedSupportWakesTheSleeper) {
    GameObject* platform = MakeStaticBox("Platform", {0, -0.5f, 0}, {4, 1, 4});
    GameObject* crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Steps(150);
    ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
    // Nothing is done to the crate itself, so the removal of the platform has to wake it. It then
    // needs about 16 of the 20 steps to fall the 0.5 m to zero.
    platform->SetActive(false);
    Steps(20);
    EXPECT_LT(crate->transform().position().y, 0.f);
}

TEST_F(RigidbodyTest, SleepAndWakeUp) {
    GameObject* box = MakeBox("Crate", {0, 5, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    // Two steps of falling come first, so that the body is moving when it is sent to sleep. They
    // cost only about 1 cm, which the tolerance below allows for.
    Steps(2);
    rb->Sleep();
    Steps(10);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(box->transform().position().y, 5.f, 0.05f) << "a sleeping body hangs in the air";
    rb->WakeUp();
    Steps(10);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(box->transform().position().y, 4.9f);
}

TEST_F(RigidbodyTest, ZeroSleepThresholdKeepsItAwake) {
    MakeGround();
    GameObject* box = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    box->GetComponent<Rigidbody>()->SetSleepThreshold(0);
    // The other tests find a resting crate asleep after 150 steps, so 200 would be enough if the
    // threshold were not zero.
    Steps(200);
    EXPECT_FALSE(box->GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(RigidbodyTest, DragSlowsTheBody) {
    GameObject* box = MakeBox("Crate", {0, 0, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(5);
    rb->SetVelocity({10, 0, 0});
    Steps(1);
    // Each step takes drag * step of the speed, here 5 * 0.02 = 0.1, so 10 becomes 9. Bullet
    // limits its own damping to the range 0 to 1, so a drag of 5 cannot be passed to it as it is.
    EXPECT_NEAR(rb->velocity().x, 10.f * (1 - 5 * 0.02f), 1e-3f);
}

TEST_F(RigidbodyTest, CompoundOfChildCollidersHasOneCentreOfMass) {
    GameObject* car = Make("Car");
    car->transform().SetPosition({0, 5, 0});
    // The body is there before its colliders. The centre of mass is then read without a step, so
    // each collider must be counted as soon as it is added.
    car->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* rb = car->GetComponent<Rigidbody>();
    for (float x : {-1.f, 1.f}) {
        GameObject* part = Make("Part", &car->transform());
        part->transform().SetLocalPosition({x, 0, 0});
        part->AddComponent<BoxCollider>();
    }
    // A heavier third part pulls the centre of mass towards it.
    GameObject* big = Make("Big", &car->transform());
    big->transform().SetLocalPosition({0, 1, 0});
    big->AddComponent<BoxCollider>()->SetSize({2, 1, 1});
    EXPECT_EQ(rb->colliders().size(), 3u);
    // The mass is shared out by volume: (1 * 0 + 1 * 0 + 2 * 1) / 4 = 0.5 above the car's origin,
    // which is 5.5 in the world.
    EXPECT_NEAR(rb->centerOfMass().y, 0.5f, 1e-4f) << "volumes 1, 1 and 2";
    EXPECT_NEAR(rb->centerOfMass().x, 0.f, 1e-4f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 5.5f, 1e-4f);
    // A push through the centre of mass moves it without turning.
    rb->AddForceAtPosition({0, 0, 10}, rb->worldCenterOfMass(), ForceMode::Impulse);
    Steps(5);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.f, 1e-4f);
    EXPECT_GT(car->transform().position().z, 0.f);
    // Bullet places a body by its centre of mass, here 0.5 m above the transform. That offset must
    // be taken off again when the pose is written back, or the car would jump to 5.5.
    EXPECT_NEAR(car->transform().position().y, 5.f, 1e-4f)
        << "the transform's origin, not the centre of mass";
    // A centre set by hand replaces the one worked out from the colliders until it is reset.
    rb->SetCenterOfMass({0, 0, 0});
    EXPECT_NEAR(rb->worldCenterOfMass().y, 5.f, 1e-4f);
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->centerOfMass().y, 0.5f, 1e-4f);
}

TEST_F(RigidbodyTest, DisabledRigidbodyLeavesItsCollidersStatic) {
    GameObject* box = MakeBox("Crate", {0, 5, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    auto* col = box->GetComponent<BoxCollider>();
    EXPECT_EQ(col->attachedRigidbody(), rb);
    // Switching the body off releases its collider at once, without a step, and switching it on
    // again takes the collider back in the same way.
    rb->SetEnabled(false);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    EXPECT_TRUE(col->isInWorld());
    Steps(10);
    EXPECT_FLOAT_EQ(box->transform().position().y, 5.f);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, vec3::down, hit)) << "still there as a static collider";
    rb->SetEnabled(true);
    EXPECT_EQ(col->attachedRigidbody(), rb);
    Steps(10);
    EXPECT_LT(box->transform().position().y, 5.f);
}

TEST_F(RigidbodyTest, ReparentedColliderJoinsTheNewBody) {
    GameObject* car = MakeBox("Car", {0, 5, 0}, {1, 1, 1});
    car->GetComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* crate = MakeStaticBox("Crate", {3, 5, 0}, {1, 1, 1});
    Steps(1);
    crate->transform().SetParent(&car->transform());
    // The new parent is picked up by the time this step is done. The body then has its own box and
    // the crate's, and after the crate is unparented it has only its own again.
    Steps(1);
    auto* rb = car->GetComponent<Rigidbody>();
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(rb->colliders().size(), 2u);
    crate->transform().SetParent(nullptr);
    Steps(1);
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(rb->colliders().size(), 1u);
}

TEST_F(RigidbodyTest, ColliderSizeFollowsScale) {
    MakeGround();
    GameObject* box = MakeBox("Crate", {0, 3, 0}, {1, 1, 1});
    // The scale is changed after the collider was made, so the shape has to be rebuilt at the new
    // size. At the old size the box would come to rest at 0.5, half sunk into the ground.
    box->transform().SetLocalScale({2, 2, 2});
    Steps(150);
    EXPECT_NEAR(box->transform().position().y, 1.f, 0.02f) << "a 2 m box rests 1 m up";
    const Bounds b = box->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.size().x, 2.f, 0.01f);
}

}  // namespace
