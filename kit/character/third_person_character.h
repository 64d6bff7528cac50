#pragma once
// The on-foot motor of a character: walking, running, turning towards the direction of travel, jumping
// and falling, on one dynamic Rigidbody (rotation frozen about X and Z) with a CapsuleCollider whose
// bottom sits at the object's origin.
//
// Whoever steers the character (ThirdPersonUserControl for the player, an AI for others) calls Move
// every frame or physics step with a world-space direction; the motor applies it in its FixedUpdate:
//   1. Ground check: rays down from inside the capsule (its middle, the front of its foot, the rim over
//      an edge), so the character stands on edges and walks down steps instead of falling off them.
//   2. On the ground: the velocity moves towards the wanted one along the ground plane; the body keeps
//      to the ground (no gravity while standing, so slopes do not make it creep), climbs steps up to
//      `stepHeight` (also met at a slant), slides along walls and round posts instead of sticking to
//      them, and takes off on a jump. In the air: gravity times `gravityMultiplier`, some air
//      control, and a short grace time to jump just after walking off an edge.
//   3. Turning: the body turns towards the direction of travel, faster on the spot than at a run.
//   4. The Animator on the object (or below it) gets "OnGround" (bool), "Forward" (0 idle, 0.5 walk,
//      1 run), "Turn" (-1..1), "Jump" (vertical speed, m/s) and "Seated" (bool).
// A kinematic body (the flying hero, an agent-driven pedestrian) is only turned; its animator values
// come from how its transform moves.
//
// Seated in a vehicle (SetSeated, or VehicleEntry through the Rider interface) the motor stops: the
// body is kinematic, the character's colliders are off, its user control is disabled; unseating gives
// back exactly what seating took.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "kit/vehicles/rider.h"

namespace sky {
class Animator;
class Collider;
class Rigidbody;
}  // namespace sky

namespace sky::kit {

class ThirdPersonCharacter : public Behaviour, public Rider {
public:
    // Tuning: metres, seconds, degrees.
    float walkSpeed = 2.f;
    float runSpeed = 6.f;
    float groundAcceleration = 30.f;    // m/s^2 towards the wanted velocity on the ground
    float airAcceleration = 6.f;        // m/s^2 of steering in the air
    float movingTurnSpeed = 400.f;      // deg/s at run speed
    float stationaryTurnSpeed = 720.f;  // deg/s when turning on the spot
    float jumpSpeed = 6.f;              // m/s upwards at take-off (about 0.9 m high with the multiplier)
    float gravityMultiplier = 2.f;      // airborne gravity scale: short, snappy jumps
    float groundCheckDistance = 0.1f;   // gap below the feet that still counts as standing (landing)
    float stepHeight = 0.35f;           // highest step walked up, and lowest drop walked down without falling
    float slopeLimit = 50.f;            // steepest walkable ground
    float coyoteTime = 0.1f;            // seconds after leaving the ground in which a jump still works
    float jumpBuffer = 0.15f;           // seconds a jump request waits for the ground
    uint32_t groundMask = Physics::kDefaultRaycastLayers;

    // Steer: `move` is the world direction of travel, its length (0..1, longer is cut) how far the stick
    // is pushed; `run` picks run speed over walk speed; `jump` asks for a jump (kept for `jumpBuffer` s).
    // Holds until the next call.
    void Move(const Vector3& move, bool run, bool jump);

    // Sit in a vehicle (true) or stand again (false); see the header comment. Repeating a call is harmless.
    void SetSeated(bool seated);
    bool isSeated() const { return seated_; }

    // State after the last physics step.
    bool isGrounded() const { return grounded_; }
    Vector3 groundNormal() const { return groundNormal_; }
    // Return the animator values written last: "Forward" 0..1 and "Turn" -1..1.
    float forwardAmount() const { return forward_; }
    float turnAmount() const { return turn_; }
    // Return the body's velocity (measured from the transform for kinematic bodies), m/s.
    Vector3 velocity() const { return velocity_; }
    Rigidbody* body() const { return rb_.Get(); }

    // Rider: VehicleEntry seats and unseats through these.
    void OnSeated(VehicleController&) override { SetSeated(true); }
    void OnUnseated(VehicleController*) override { SetSeated(false); }

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    struct GroundHit {
        bool hit = false;
        float gap = 0;  // metres from the feet down to the ground (negative when sunk in)
        Vector3 normal{0, 1, 0};
    };
    // Find the ground under the feet within `reach`; `ahead` (unit or zero) is the way it walks, `climb`
    // (unit or zero) the way into a step being climbed.
    GroundHit ProbeGround(const Vector3& feet, float reach, const Vector3& ahead, const Vector3& climb) const;
    // Cast a ray that does not see this character's own colliders.
    bool Cast(const Vector3& from, const Vector3& dir, float length, RaycastHit& out) const;
    bool Walkable(const Vector3& normal) const;
    // Return the height of a step ahead along `dir` that can be walked onto, or 0; `into` gets the
    // level direction into its face.
    float StepAhead(const Vector3& feet, const Vector3& dir, Vector3& into) const;
    // Return `wanted` (m/s) without what walls just ahead would stop: the part along them, or round
    // the open side of a post met head-on.
    Vector3 SlideAlongWalls(const Vector3& feet, const Vector3& wanted) const;
    bool IsOwn(const Collider* c) const;
    // Turn towards `dir`; return the turn of this step in degrees.
    float TurnTowards(const Vector3& dir, float amount, float planarSpeed, float dt, bool kinematic);
    void StepDynamic(Rigidbody& rb, const Vector3& feet, float dt);
    void StepKinematic(const Vector3& feet, float dt);
    void WriteAnimator();
    Animator* animator();

    Ref<Rigidbody> rb_;
    Ref<Animator> animator_;
    float radius_ = 0.3f;  // of the capsule, for the probes

    // Command.
    Vector3 move_{0, 0, 0};
    bool run_ = false;
    float jumpRequest_ = 0;  // seconds the pending jump request still waits

    // State.
    bool grounded_ = false;
    float airTime_ = 1;       // seconds since the last step on the ground
    float jumpCooldown_ = 0;  // seconds after a take-off in which the ground is not looked for
    Vector3 groundNormal_{0, 1, 0};
    // A step being climbed: the height its top is at, the way into it, and how long the climb holds.
    float climbTop_ = 0;
    Vector3 climbInto_{0, 0, 0};
    float climbTime_ = 0;
    float slideHold_ = 0;  // seconds walls are still looked for
    Vector3 velocity_{0, 0, 0};
    Vector3 lastFeet_{0, 0, 0};
    bool hasLastFeet_ = false;
    float forward_ = 0, turn_ = 0;

    // Seating.
    bool seated_ = false;
    bool wasKinematic_ = false;
    bool hadGravity_ = true;
    std::vector<Ref<Collider>> heldColliders_;
    std::vector<Ref<Component>> heldControls_;
};

}  // namespace sky::kit
