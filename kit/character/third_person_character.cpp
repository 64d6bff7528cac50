#include "kit/character/third_person_character.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "kit/character/third_person_user_control.h"

namespace sky::kit {
namespace {

// The ground rays start this far above the feet, inside the capsule, so they find ground the body has
// sunk into or is being pushed up onto.
constexpr float kProbeLift = 0.5f;
// Steepest climb or snap the motor asks of the body in one step, m/s.
constexpr float kMaxStepSpeed = 3.5f;
constexpr float kMaxSnapSpeed = 4.f;
// Cosine of the slantest approach (75 degrees off the kerb's normal) that still steps up; slanter than
// that the body slides along the kerb.
constexpr float kSlantestStep = 0.26f;

}  // namespace

void ThirdPersonCharacter::Awake() {
    rb_ = GetComponent<Rigidbody>();
    if (auto* capsule = GetComponent<CapsuleCollider>()) {
        const Vector3 s = transform().lossyScale();
        radius_ = capsule->radius() * std::max(std::abs(s.x), std::abs(s.z));
    }
    animator();
}

void ThirdPersonCharacter::OnEnable() {
    hasLastFeet_ = false;
    climbTime_ = 0;
    jumpRequest_ = 0;
}

Animator* ThirdPersonCharacter::animator() {
    if (!animator_) animator_ = gameObject().GetComponentInChildren<Animator>(true);
    return animator_.Get();
}

void ThirdPersonCharacter::Move(const Vector3& move, bool run, bool jump) {
    move_ = Flat(move);
    const float len = glm::length(move_);
    if (len > 1.f) move_ /= len;
    run_ = run;
    if (jump) jumpRequest_ = jumpBuffer;
}

bool ThirdPersonCharacter::IsOwn(const Collider* c) const {
    return c && (c->attachedRigidbody() == rb_.Get() || c->transform().IsChildOf(transform()));
}

bool ThirdPersonCharacter::Walkable(const Vector3& n) const {
    return Angle(n, vec3::up) <= slopeLimit + 0.01f;
}

bool ThirdPersonCharacter::Cast(const Vector3& from, const Vector3& dir, float length,
                                RaycastHit& out) const {
    // The ray starts inside our own capsule; skip it if the world reports it (rare: a ray leaving a convex
    // shape usually does not hit it), without allocating in the common case.
    if (!Physics::Raycast(from, dir, out, length, groundMask, QueryTriggerInteraction::Ignore)) return false;
    if (!IsOwn(out.collider)) return true;
    for (const RaycastHit& h :
         Physics::RaycastAll(from, dir, length, groundMask, QueryTriggerInteraction::Ignore)) {
        if (IsOwn(h.collider)) continue;
        out = h;
        return true;
    }
    return false;
}

ThirdPersonCharacter::GroundHit ThirdPersonCharacter::ProbeGround(const Vector3& feet, float reach,
                                                                  const Vector3& ahead,
                                                                  const Vector3& climb) const {
    // Rays rather than a sphere sweep: a sweep starting inside the capsule costs a penetration solve per
    // character per step. The middle ray finds the ground and its slope; a ray under the front of the
    // foot finds the step being walked onto or off; over an edge or a gap the rim rays hold it up.
    GroundHit g;
    RaycastHit hit;
    const float length = kProbeLift + reach + 0.1f;
    bool middle = false;
    if (Cast(feet + vec3::up * kProbeLift, vec3::down, length, hit) && Walkable(hit.normal)) {
        // A round foot on a slope rests on its uphill side, a little above the ground under its middle.
        const float rest = radius_ * (1.f / std::max(hit.normal.y, 0.5f) - 1.f);
        g = {true, hit.distance - kProbeLift - rest, hit.normal};
        middle = true;
    }
    const auto rimRay = [&](const Vector3& offset) {
        if (!Cast(feet + offset + vec3::up * kProbeLift, vec3::down, length, hit) || !Walkable(hit.normal))
            return;
        const float gap = hit.distance - kProbeLift;
        if (g.hit && gap >= g.gap) return;
        g.hit = true;
        g.gap = gap;
        if (!middle) g.normal = hit.normal;
    };
    const float r = radius_ * 0.75f;
    if (glm::length(ahead) > 0.5f) rimRay(ahead * r);
    // Climbing a step: the body's edge is on it before its middle.
    if (glm::length(climb) > 0.5f) rimRay(climb * (radius_ + 0.02f));
    if (!middle)
        for (const Vector3& o : {Vector3(r, 0, 0), Vector3(-r, 0, 0), Vector3(0, 0, r), Vector3(0, 0, -r)})
            rimRay(o);
    return g;
}

float ThirdPersonCharacter::StepAhead(const Vector3& feet, const Vector3& dir, Vector3& into) const {
    // 1. Something steep just ahead at ankle height? What counts is how far its face is from the feet,
    // not how far along the way: a kerb met at a slant is as close as one met head-on.
    const Vector3 ankle = feet + vec3::up * 0.05f;
    const float reach = radius_ + 0.2f;
    RaycastHit wall;
    if (!Cast(ankle, dir, reach / kSlantestStep, wall) || Walkable(wall.normal)) return 0;
    const Vector3 face = Normalized(Flat(wall.normal));
    if (wall.distance * -glm::dot(dir, face) > reach) return 0;
    // 2. A walkable top within step height above it? A taller wall puts the ray's start inside it.
    Vector3 top = wall.point - face * 0.06f;
    top.y = feet.y + stepHeight + 0.05f;
    RaycastHit down;
    if (!Physics::Raycast(top, vec3::down, down, stepHeight + 0.05f, groundMask,
                          QueryTriggerInteraction::Ignore) ||
        IsOwn(down.collider) || !Walkable(down.normal))
        return 0;
    const float h = down.point.y - feet.y;
    into = -face;
    return h > 0.02f && h <= stepHeight ? h : 0.f;
}

Vector3 ThirdPersonCharacter::SlideAlongWalls(const Vector3& feet, const Vector3& wanted) const {
    // A body pushed straight into a wall grips it by friction and stops; asked only to move along it,
    // it slides. The probe sweeps above step height, so kerbs and steps are climbed, not slid along.
    const float speed = glm::length(wanted);
    if (speed < 1e-3f) return wanted;
    const float r = radius_ * 0.8f;
    const Vector3 centre = feet + vec3::up * (stepHeight + r + 0.05f);
    const float skin = radius_ - r + 0.1f;
    Vector3 out = wanted;
    RaycastHit hit;
    for (int i = 0; i < 2; ++i) {  // a second wall: into a corner
        const float len = glm::length(out);
        if (len < 1e-3f) break;
        if (!Physics::SphereCast(centre, r, out / len, hit, skin, groundMask, QueryTriggerInteraction::Ignore,
                                 rb_.Get()) ||
            Walkable(hit.normal))
            break;
        const Vector3 n = Normalized(Flat(hit.normal));
        const float into = glm::dot(out, n);
        if (into >= 0) break;
        out -= n * into;
        if (i > 0 || glm::length(out) > speed * 0.3f) continue;
        // Nearly head-on: round a post or a corner by the side that is open, at a walk.
        const Vector3 side{n.z, 0, -n.x};
        const float beside = radius_ + 0.15f, look = hit.distance + r + 0.3f;
        const auto open = [&](const Vector3& from) {
            RaycastHit past;
            return !Physics::SphereCast(from, 0.05f, -n, past, look, groundMask,
                                        QueryTriggerInteraction::Ignore, rb_.Get());
        };
        const bool openA = open(centre + side * beside), openB = open(centre - side * beside);
        if (!openA && !openB) break;
        // Both open (a thin post): away from its middle.
        bool useA = openA;
        if (openA && openB && hit.transform) useA = glm::dot(hit.transform->position() - centre, side) <= 0;
        out = (useA ? side : -side) * (speed * 0.7f);
    }
    return out;
}

float ThirdPersonCharacter::TurnTowards(const Vector3& dir, float amount, float planarSpeed, float dt,
                                        bool kinematic) {
    if (amount < 0.01f) {
        turn_ = 0;
        // Only touch the body when it turns, so a character standing still may fall asleep.
        if (Rigidbody* rb = rb_.Get(); rb && !kinematic && glm::length(rb->angularVelocity()) > 1e-4f)
            rb->SetAngularVelocity(vec3::zero);
        return 0;
    }
    const float yaw = YawOf(transform().forward());
    const float delta = DeltaAngle(yaw, YawOf(dir));
    const float rate = Lerp(stationaryTurnSpeed, movingTurnSpeed, planarSpeed / std::max(runSpeed, 0.01f));
    const float step = Clamp(delta, -rate * dt, rate * dt);
    turn_ = Clamp(delta / 90.f, -1.f, 1.f);
    if (kinematic) {
        transform().SetRotation(AngleAxis(yaw + step, vec3::up));
    } else if (Rigidbody* rb = rb_.Get()) {
        // Turning through the solver keeps the turn smooth and lets walls stop it.
        rb->SetAngularVelocity({0, glm::radians(step) / dt, 0});
    }
    return delta;
}

void ThirdPersonCharacter::FixedUpdate() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    if (seated_) {
        WriteAnimator();
        return;
    }
    const Vector3 feet = transform().position();
    jumpRequest_ = std::max(0.f, jumpRequest_ - dt);
    jumpCooldown_ = std::max(0.f, jumpCooldown_ - dt);
    Rigidbody* rb = rb_.Get();
    if (rb && rb->isInWorld() && !rb->isKinematic())
        StepDynamic(*rb, feet, dt);
    else
        StepKinematic(feet, dt);
    lastFeet_ = feet;
    hasLastFeet_ = true;
    WriteAnimator();
}

void ThirdPersonCharacter::StepDynamic(Rigidbody& rb, const Vector3& feet, float dt) {
    // Standing still and asleep: nothing to probe until something moves it or it is told to move.
    if (grounded_ && rb.IsSleeping() && glm::length(move_) < 0.01f && jumpRequest_ <= 0) {
        velocity_ = vec3::zero;
        return;
    }
    Vector3 v = rb.velocity();
    const bool wasGrounded = grounded_;

    // 1. Ground.
    const float amount = glm::length(move_);
    const Vector3 dir = amount > 1e-4f ? move_ / amount : vec3::zero;
    GroundHit g;
    const float keep = wasGrounded ? stepHeight : groundCheckDistance;
    climbTime_ = std::max(0.f, climbTime_ - dt);
    if (climbTime_ > 0 && glm::dot(dir, climbInto_) < 0.2f) climbTime_ = 0;  // turned away from the step
    if (jumpCooldown_ <= 0) g = ProbeGround(feet, keep, dir, climbTime_ > 0 ? climbInto_ : vec3::zero);
    grounded_ = g.hit && g.gap <= keep && (wasGrounded || v.y <= 1.f);
    groundNormal_ = grounded_ ? g.normal : vec3::up;
    airTime_ = grounded_ ? 0.f : airTime_ + dt;

    // 2. Wanted motion, slowed while the body still faces away from it.
    Vector3 planar = Flat(v);
    const float delta = TurnTowards(dir, amount, glm::length(planar), dt, false);
    const float facing = Lerp(0.3f, 1.f, std::cos(glm::radians(delta)));
    Vector3 wanted = dir * (amount * (run_ ? runSpeed : walkSpeed) * facing);
    // Only look for walls once something held the body back last step (the solver took speed off what
    // was asked), and for a while after one was found: a crowd on open pavement costs no sweeps.
    slideHold_ = std::max(0.f, slideHold_ - dt);
    if (glm::length(planar - Flat(velocity_)) > 0.1f) slideHold_ = std::max(slideHold_, dt);
    if (grounded_ && slideHold_ > 0) {
        const Vector3 slid = SlideAlongWalls(feet, wanted);
        if (glm::length(slid - wanted) > 1e-3f) slideHold_ = 0.5f;
        wanted = slid;
    }

    const bool canJump = grounded_ || airTime_ <= coyoteTime;
    if (jumpRequest_ > 0 && canJump && jumpCooldown_ <= 0) {
        // 3a. Take-off: keep the run's momentum, go up.
        planar = MoveTowards(planar, wanted, groundAcceleration * dt);
        v = {planar.x, jumpSpeed, planar.z};
        grounded_ = false;
        airTime_ = coyoteTime + dt;  // no second jump from the grace time
        jumpRequest_ = 0;
        jumpCooldown_ = 0.2f;
        rb.SetUseGravity(true);
    } else if (grounded_) {
        // 3b. Along the ground plane, held to it.
        planar = MoveTowards(planar, wanted, groundAcceleration * dt);
        const Vector3 n = groundNormal_;
        Vector3 along = planar - n * glm::dot(planar, n);
        const float speed = glm::length(planar);
        if (glm::length(along) > 1e-5f) along = glm::normalize(along) * speed;
        float vy = along.y;
        if (g.gap > 0.005f) vy -= std::min(g.gap / dt, kMaxSnapSpeed);
        if (amount > 0.01f) {
            // The lift lasts until the feet are up: met at a slant, the ankle passes the step's edge
            // well before the body's middle is over it.
            Vector3 into;
            if (const float h = StepAhead(feet, dir, into); h > 0) {
                climbTop_ = feet.y + h;
                climbInto_ = into;
                climbTime_ = 0.6f;  // long enough to get the middle over the edge at a slant
            }
            if (climbTime_ > 0 && climbTop_ > feet.y + 0.005f)
                vy = std::max(vy, std::min((climbTop_ - feet.y) / dt, kMaxStepSpeed));
        }
        v = {along.x, vy, along.z};
        rb.SetUseGravity(false);
    } else {
        // 3c. Airborne: steer a little, keep the momentum when there is no input.
        if (amount > 0.01f) planar = MoveTowards(planar, wanted, airAcceleration * dt);
        v = {planar.x, v.y, planar.z};
        rb.SetUseGravity(true);
        if (gravityMultiplier != 1.f)
            rb.AddForce(Physics::gravity() * (gravityMultiplier - 1.f), ForceMode::Acceleration);
    }
    if (glm::length(v - rb.velocity()) > 1e-4f) rb.SetVelocity(v);
    velocity_ = v;
}

void ThirdPersonCharacter::StepKinematic(const Vector3& feet, float dt) {
    // Moved by someone else: report what the transform does, smoothed over a few steps.
    const Vector3 measured = hasLastFeet_ ? (feet - lastFeet_) / dt : vec3::zero;
    velocity_ = glm::length(measured - velocity_) > 50.f ? measured : Lerp(velocity_, measured, 0.25f);
    const GroundHit g = ProbeGround(feet, groundCheckDistance, vec3::zero, vec3::zero);
    grounded_ = g.hit && g.gap <= groundCheckDistance;
    groundNormal_ = grounded_ ? g.normal : vec3::up;
    airTime_ = grounded_ ? 0.f : airTime_ + dt;
    const float amount = glm::length(move_);
    TurnTowards(amount > 1e-4f ? move_ / amount : vec3::zero, amount, glm::length(Flat(velocity_)), dt, true);
    jumpRequest_ = 0;
}

void ThirdPersonCharacter::WriteAnimator() {
    if (seated_) {
        forward_ = turn_ = 0;
    } else {
        const float s = glm::length(Flat(velocity_));
        const float walk = std::max(walkSpeed, 0.01f);
        if (s < 0.05f)
            forward_ = 0;
        else if (s <= walk)
            forward_ = 0.5f * s / walk;
        else
            forward_ = std::min(1.f, 0.5f + 0.5f * (s - walk) / std::max(runSpeed - walk, 0.01f));
    }
    Animator* a = animator();
    if (!a) return;
    a->SetBool("OnGround", seated_ || grounded_);
    a->SetBool("Seated", seated_);
    a->SetFloat("Forward", forward_);
    a->SetFloat("Turn", turn_);
    a->SetFloat("Jump", seated_ ? 0.f : velocity_.y);
}

void ThirdPersonCharacter::SetSeated(bool seated) {
    if (seated == seated_) return;
    seated_ = seated;
    Rigidbody* rb = rb_.Get();
    if (seated) {
        if (rb) {
            wasKinematic_ = rb->isKinematic();
            hadGravity_ = rb->useGravity();
            rb->SetVelocity(vec3::zero);
            rb->SetAngularVelocity(vec3::zero);
            rb->SetIsKinematic(true);
        }
        heldColliders_.clear();
        for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) {
            if (!c->enabled()) continue;
            c->SetEnabled(false);
            heldColliders_.emplace_back(c);
        }
        heldControls_.clear();
        for (ThirdPersonUserControl* u : gameObject().GetComponents<ThirdPersonUserControl>()) {
            if (!u->enabled()) continue;
            u->SetEnabled(false);
            heldControls_.emplace_back(u);
        }
        move_ = vec3::zero;
        jumpRequest_ = 0;
        velocity_ = vec3::zero;
    } else {
        for (auto& c : heldColliders_)
            if (c) c->SetEnabled(true);
        heldColliders_.clear();
        for (auto& u : heldControls_)
            if (u) u->SetEnabled(true);
        heldControls_.clear();
        if (rb) {
            rb->SetIsKinematic(wasKinematic_);
            rb->SetUseGravity(hadGravity_);
            rb->SetVelocity(vec3::zero);
        }
        grounded_ = false;
        airTime_ = 0;
        hasLastFeet_ = false;
    }
    WriteAnimator();
}

}  // namespace sky::kit
