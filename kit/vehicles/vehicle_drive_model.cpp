// The tyre and drive model: per physics step the pedals, gearbox, springs, tyre grip and self-righting.
#include "kit/vehicles/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace sky::kit {

namespace {

constexpr auto kNoTriggers = QueryTriggerInteraction::Ignore;
constexpr float kKnockCalmTime = 0.4f;  // s the knock filter stays on after the last light contact

VehicleInput Sanitised(VehicleInput in) {
    in.accelFwd = Clamp01(std::isfinite(in.accelFwd) ? in.accelFwd : 0.f);
    in.accelBack = Clamp01(std::isfinite(in.accelBack) ? in.accelBack : 0.f);
    in.steerAmount = Clamp(std::isfinite(in.steerAmount) ? in.steerAmount : 0.f, -1.f, 1.f);
    return in;
}

bool Idle(const VehicleInput& in) { return in.accelFwd == 0 && in.accelBack == 0; }

}  // namespace

void VehicleController::FixedUpdate() {
    if (!rb_ || !rb_->isInWorld() || rb_->isKinematic() || wheels.empty()) return;
    const float dt = Time::fixedDeltaTime();
    input_ = Sanitised(ReadInput());
    const bool resting = mode_ == DriveMode::Parked || Idle(input_);
    if (rb_->IsSleeping()) {
        if (resting) return;  // nothing asks it to move: let it sleep
        rb_->WakeUp();
    }
    SoftenKnocks(dt);
    StepWheels(dt);
    StepExtra(dt);
    StepRighting(dt);

    // Springs and brakes would keep a standing vehicle awake for ever; once it has settled, put it to
    // sleep (a touch or an input wakes it).
    const bool calm = Magnitude(rb_->velocity()) < 0.05f && Magnitude(rb_->angularVelocity()) < 0.05f &&
                      grounded_ == static_cast<int>(wheels.size());
    calmTime_ = resting && calm ? calmTime_ + dt : 0.f;
    if (calmTime_ > 1.f) {
        rb_->Sleep();
        calmTime_ = 0;
    }
}

float VehicleController::SteerLock(float v) const {
    const float speed = std::abs(v);
    const float speedFrac = Clamp01(speed / (0.75f * std::max(1.f, tuning.topSpeed)));
    float lock = Lerp(tuning.steerAngle, tuning.highSpeedSteerAngle, speedFrac);
    if (speed < 0.5f || wheelBase_ <= 0) return lock;
    // Never ask for more turn than the tyres can hold at this speed (tan(lock) = wheel base * a / v^2),
    // so a full lock at speed runs wide instead of spinning.
    if (speed > 1.f) {
        const float a = tuning.grip * 9.81f * tuning.steerGripMargin;
        lock = std::min(lock, std::atan(wheelBase_ * a / (speed * speed)) * kRadToDeg);
    }
    // Nor a quicker turn than the steering table gives at this speed (yaw rate = v * tan(lock) / base).
    const SteerTable& table = tuning.steerRates;
    float rate = table.back().turnRate;
    if (speed <= table.front().speed) {
        rate = table.front().turnRate;
    } else {
        for (size_t i = 1; i < table.size(); ++i) {
            if (speed > table[i].speed) continue;
            const SteerRate &lo = table[i - 1], &hi = table[i];
            rate = Lerp(lo.turnRate, hi.turnRate, (speed - lo.speed) / std::max(0.01f, hi.speed - lo.speed));
            break;
        }
    }
    return std::min(lock, std::atan(wheelBase_ * rate * kDegToRad / speed) * kRadToDeg);
}

// ---- knocks ----

void VehicleController::OnCollisionEnter(const Collision& c) {
    // Only moving things count (traffic, people): walls and kerbs turn the body as they turn it.
    if (!c.collider || !c.rigidbody) return;
    // The closing speed says how hard it was: a nudge in traffic, or a crash. Sliding along each other
    // does not count, only the speed into the contact.
    float closing = c.contacts.empty() ? Magnitude(c.relativeVelocity) : 0.f;
    for (const ContactPoint& p : c.contacts)
        closing = std::max(closing, std::abs(glm::dot(c.relativeVelocity, p.normal)));
    const bool heavy = closing >= tuning.heavyKnockSpeed;
    for (Knock& k : knocks_)
        if (k.other.Get() == c.collider) {
            k.heavy = k.heavy || heavy;
            return;
        }
    knocks_.push_back({c.collider, heavy});
}

void VehicleController::OnCollisionExit(const Collision& c) {
    std::erase_if(knocks_, [&](const Knock& k) { return k.other.Get() == c.collider; });
}

void VehicleController::SoftenKnocks(float dt) {
    std::erase_if(knocks_, [](const Knock& k) { return !k.other || !k.other->isInWorld(); });
    bool heavy = false;
    for (const Knock& k : knocks_) heavy = heavy || k.heavy;
    if (heavy) {
        knockCalm_ = 0;  // a crash spins it as hard as it spins it
        return;
    }
    // The spin goes on for a moment after the contact ends, while the tyres catch the sideways push.
    knockCalm_ = knocks_.empty() ? std::max(0.f, knockCalm_ - dt) : kKnockCalmTime;
    if (knockCalm_ <= 0 || grounded_ == 0 || input_.brake || wheelBase_ <= 0) return;
    // A nudge from traffic pushes the body aside but does not turn it off its line: the turn beyond the
    // one the steering makes is held to a slow drift and dies out (a hand-brake slide is left alone).
    const Vector3 up = rb_->rotation() * vec3::up;
    const Vector3 w = rb_->angularVelocity();
    const float steered = forwardSpeed() * std::tan(steerAngle_ * kDegToRad) / wheelBase_;
    const float extra = glm::dot(w, up) - steered;
    const float limit = tuning.knockTurnRate * kDegToRad;
    const float left = Clamp(extra * std::exp(-tuning.knockYawDamping * dt), -limit, limit);
    rb_->SetAngularVelocity(w + up * (left - extra));
}

float VehicleController::DriveForce(float v, float throttle) const {
    const bool boost = input_.shift;
    const float top = tuning.topSpeed * (boost ? tuning.boostTopSpeed : 1.f);
    if (v >= top) return 0;
    const int gears = std::max(1, tuning.gears);
    const int g = std::clamp(gear_, 1, gears);
    const float gearFactor =
        gears > 1 ? Lerp(1.f, tuning.lastGearForce, float(g - 1) / float(gears - 1)) : 1.f;
    const float torque = 0.85f + 0.15f * std::sin(kPi * revs_);  // a gentle peak mid-range
    const float taper = Clamp01((top - v) / (0.12f * top));      // fades out towards the top speed
    return throttle * tuning.engineForce * gearFactor * torque * taper * (boost ? tuning.boostForce : 1.f);
}

void VehicleController::StepGearbox(float v, float pedal, float dt) {
    const int gears = std::max(1, tuning.gears);
    const float top = std::max(1.f, tuning.topSpeed);
    auto gearTop = [&](int g) { return top * float(g) / float(gears); };
    shiftHold_ = std::max(0.f, shiftHold_ - dt);

    float target = 0;
    if (v < -0.5f) {
        gear_ = -1;
        target = Clamp01(-v / std::max(1.f, tuning.reverseTopSpeed));
    } else if (v < 0.5f && input_.accelFwd == 0) {
        gear_ = input_.accelBack > 0 ? -1 : 0;
        target = pedal * 0.35f;  // revving on the spot
    } else {
        if (gear_ < 1) gear_ = 1;
        if (input_.shift && !lastShift_ && gear_ < gears) {
            ++gear_;  // manual up-shift; the automatic keeps it for a moment
            shiftHold_ = 1.5f;
        }
        const float up = gearTop(gear_) * (input_.shift ? 0.8f : 0.97f);
        if (gear_ < gears && v > up) {
            ++gear_;
        } else if (gear_ > 1 && shiftHold_ <= 0 && v < gearTop(gear_ - 1) * 0.8f) {
            --gear_;
        }
        const float low = gear_ > 1 ? gearTop(gear_ - 1) * 0.8f : 0.f;
        target = Clamp01((v - low) / std::max(0.1f, gearTop(gear_) - low));
    }
    lastShift_ = input_.shift;
    target = std::max(target, pedal * 0.2f);
    revs_ = MoveTowards(revs_, target, 3.f * dt);
}

void VehicleController::StepWheels(float dt) {
    Rigidbody& rb = *rb_.Get();
    const Quaternion rot = rb.rotation();
    const Vector3 pos = rb.position();
    const Vector3 up = rot * vec3::up, fwd = rot * vec3::forward;
    const Vector3 v = rb.velocity();
    const Vector3 com = rb.worldCenterOfMass();
    const Vector3 g = Physics::gravity();
    const Vector3 inertia = rb.inertiaTensor();
    const Quaternion toLocal = glm::inverse(rot);
    const float mass = rb.mass();
    const float fwdSpeed = glm::dot(v, fwd);
    const int n = static_cast<int>(wheels.size());
    if (static_cast<int>(lastCompression_.size()) != n) lastCompression_.assign(wheels.size(), 0.f);

    // 1. Steering: the wheels turn at a steady rate towards the lock this speed allows.
    steerAngle_ = MoveTowards(steerAngle_, input_.steerAmount * SteerLock(fwdSpeed), tuning.steerSpeed * dt);

    // 2. What the pedals ask: drive force for the driven wheels, or a braking share for every wheel.
    const float throttle = input_.accelFwd, back = input_.accelBack;
    float drive = 0, brake = 0;
    bool coasting = false;
    // Parked and standing without a pedal both hold the brake, but at opposite ends of the order.
    // NOLINTNEXTLINE(bugprone-branch-clone)
    if (mode_ == DriveMode::Parked) {
        brake = 1;
    } else if (back > 0 && fwdSpeed > 1.f) {
        brake = back;  // braking while rolling forward
    } else if (throttle > 0 && fwdSpeed < -1.f) {
        brake = throttle;  // throttle while rolling backwards stops first
    } else if (back > 0 && back >= throttle) {
        const float rtop = std::max(0.5f, tuning.reverseTopSpeed);
        drive = -back * tuning.reverseForce * Clamp01((rtop + fwdSpeed) / (0.15f * rtop));
    } else if (throttle > 0) {
        drive = DriveForce(fwdSpeed, throttle);
    } else if (std::abs(fwdSpeed) < 0.3f) {
        brake = 1;  // standing with no pedal: hold it, so it does not creep down a slope
    }
    coasting = drive == 0 && brake == 0;  // rolling on (or past a top speed): engine braking
    StepGearbox(fwdSpeed, std::max(throttle, back), dt);

    // 3. Ray per wheel: contact and compression.
    int driven = 0, handBraked = 0;
    grounded_ = 0;
    if (rayLift_.size() != wheels.size()) MeasureRayLifts();
    for (int i = 0; i < n; ++i) {
        VehicleWheel& w = wheels[static_cast<size_t>(i)];
        const float len = tuning.suspensionTravel + w.radius;
        RaycastHit hit;
        w.grounded = CastWheel(static_cast<size_t>(i), pos, rot, hit);
        if (w.grounded) {
            w.compression = Clamp(len - hit.distance, 0.f, tuning.suspensionTravel);
            w.contactPoint = hit.point;
            w.contactNormal = hit.normal;
            ++grounded_;
            if (w.driven) ++driven;
            if (w.handBrake) ++handBraked;
        } else {
            w.compression = 0;
            w.slip = 0;
        }
    }

    // 4. Springs, anti-roll and tyres.
    const float share = mass / float(n);
    const float omega = 2.f * kPi * tuning.suspensionFrequency;
    const float k = share * omega * omega;
    const float c = 2.f * tuning.dampingRatio * share * omega;
    const bool handBrake = input_.brake;
    // Mass a tyre force at `point` along `dir` moves: the body slides and yaws; pitch and roll are held
    // by the springs (and the bike's upright), so they take no part.
    auto effectiveMass = [&](const Vector3& point, const Vector3& dir) {
        const Vector3 rc = toLocal * glm::cross(point - com, dir);
        return 1.f / (1.f / mass + rc.y * rc.y / inertia.y);
    };

    for (int i = 0; i < n; ++i) {
        VehicleWheel& w = wheels[static_cast<size_t>(i)];
        const float last = lastCompression_[static_cast<size_t>(i)];
        lastCompression_[static_cast<size_t>(i)] = w.compression;
        if (w.steers) w.steerAngle = steerAngle_;
        if (!w.grounded) {
            w.spin += (w.driven ? throttle * 900.f : 0.f) * dt;  // a driven wheel in the air spins free
            continue;
        }
        const Vector3 origin = pos + rot * w.mount;
        const float spring = std::max(0.f, k * w.compression + c * (w.compression - last) / dt);
        rb.AddForceAtPosition(up * spring, origin);

        // Tyre axes on the ground plane.
        const Vector3 nrm = w.contactNormal;
        Vector3 wf = w.steers ? rot * (AngleAxis(steerAngle_, vec3::up) * vec3::forward) : fwd;
        wf = Normalized(wf - nrm * glm::dot(wf, nrm));
        if (wf == vec3::zero) continue;
        const Vector3 wr = glm::cross(nrm, wf);
        const Vector3 pv = rb.GetPointVelocity(w.contactPoint);
        const float vLong = glm::dot(pv, wf), vLat = glm::dot(pv, wr);
        const float gShare = mass / float(grounded_);
        const float load = spring;
        const bool locked = handBrake && w.handBrake;
        const float gripN = tuning.grip * load;
        const float latGrip = locked ? gripN * tuning.handBrakeGrip : gripN;

        // Lateral: cancel the sideways slide (and the slope's pull) within the grip.
        float fLat =
            -(vLat * effectiveMass(w.contactPoint, wr) / float(grounded_) / dt + glm::dot(g, wr) * gShare);

        // Longitudinal: drive, brake to a stop (holding on slopes), or roll on against engine braking.
        float fLong = 0;
        const float brakeLimit = brake * tuning.brakeForce / float(n) +
                                 (locked ? tuning.handBrakeForce / float(std::max(1, handBraked)) : 0.f);
        if (brakeLimit > 0) {
            const float stop = -(vLong * effectiveMass(w.contactPoint, wf) / float(grounded_) / dt +
                                 glm::dot(g, wf) * gShare);
            fLong = Clamp(stop, -brakeLimit, brakeLimit);
        } else {
            if (w.driven && driven > 0) fLong = drive / float(driven);
            if (coasting) {
                const float stop =
                    std::abs(vLong) * effectiveMass(w.contactPoint, wf) / float(grounded_) / dt;
                fLong -= std::copysign(std::min(tuning.engineBraking / float(n), stop), vLong);
            }
        }

        // Friction ellipse. A locked wheel shares its grip out evenly, so the sideways hold goes and the
        // tail slides; a rolling one keeps its sideways grip first (traction control: no power spins).
        const float longGrip = locked ? gripN * 0.8f : gripN;
        if (locked) {
            const float use =
                std::hypot(latGrip > 0 ? fLat / latGrip : 0.f, longGrip > 0 ? fLong / longGrip : 0.f);
            if (use > 1.f) {
                fLat /= use;
                fLong /= use;
            }
        } else {
            fLat = Clamp(fLat, -latGrip, latGrip);
            const float latUse = latGrip > 0 ? fLat / latGrip : 0.f;
            const float longLeft = longGrip * std::sqrt(std::max(0.f, 1.f - latUse * latUse));
            fLong = Clamp(fLong, -longLeft, longLeft);
        }
        w.slip = std::abs(vLat);

        // Acting partway up towards the centre of mass keeps hard cornering from rolling the body over.
        const Vector3 at = w.contactPoint + up * (glm::dot(com - w.contactPoint, up) * tuning.rollAssist);
        rb.AddForceAtPosition(wr * fLat + wf * fLong, at);

        if (!locked) w.spin += vLong / w.radius * dt * kRadToDeg;
    }

    for (const auto& [l, r] : axles_) {
        const VehicleWheel& wl = wheels[static_cast<size_t>(l)];
        const VehicleWheel& wr = wheels[static_cast<size_t>(r)];
        const float f = tuning.antiRoll * k * (wl.compression - wr.compression);
        if (wl.grounded) rb.AddForceAtPosition(up * f, pos + rot * wl.mount);
        if (wr.grounded) rb.AddForceAtPosition(-up * f, pos + rot * wr.mount);
    }

    // 5. Air: downforce while on the ground, drag always.
    if (grounded_ > 0) rb.AddForce(-up * (tuning.downforce * fwdSpeed * fwdSpeed));
    rb.AddForce(-v * (Magnitude(v) * tuning.airDrag));
}

void VehicleController::MeasureRayLifts() {
    // A wheel mounted inside a solid chassis box casts from near the top of that box. A ray does not see
    // a collider it starts inside, and nothing but our own body (which the cast looks past) can be up
    // there, so a kerb the car has run into lies below the start, where the ray finds it.
    constexpr float kMargin = 0.05f;
    rayLift_.assign(wheels.size(), 0.f);
    Transform& root = transform();
    const Quaternion toRoot = glm::inverse(root.rotation());
    for (Collider* c : rb_->colliders()) {
        const auto* box = dynamic_cast<const BoxCollider*>(c);
        if (!box || box->isTrigger()) continue;
        // Only boxes square to the root.
        if (Angle(toRoot * box->transform().rotation(), kIdentity) > 0.5f) continue;
        const Vector3 half = glm::abs(box->size() * box->transform().lossyScale()) * 0.5f;
        const Vector3 centre = root.InverseTransformPoint(box->transform().TransformPoint(box->center()));
        const float top = centre.y + half.y - kMargin;
        for (size_t i = 0; i < wheels.size(); ++i) {
            const Vector3 m = wheels[i].mount;
            if (std::abs(m.x - centre.x) > half.x - kMargin || std::abs(m.z - centre.z) > half.z - kMargin)
                continue;
            if (m.y < centre.y - half.y || m.y > top) continue;
            rayLift_[i] = std::max(rayLift_[i], top - m.y);
        }
    }
}

bool VehicleController::CastWheel(size_t i, const Vector3& pos, const Quaternion& rot,
                                  RaycastHit& hit) const {
    const VehicleWheel& w = wheels[i];
    const Vector3 up = rot * vec3::up;
    const Vector3 mount = pos + rot * w.mount;
    const float lift = rayLift_[i];
    if (lift == 0) {
        // A mount clear of the chassis (the ATV's wheels stand outside its body) can end up inside a
        // block, which a ray from there does not see (it would find the ground under the block): that
        // wheel is pressed fully home.
        Collider* around[8];
        const int count = Physics::OverlapSphereNonAlloc(mount, 0.001f, around,
                                                         Physics::kDefaultRaycastLayers, kNoTriggers);
        for (int k = 0; k < count; ++k) {
            Collider* c = around[k];
            if (c->attachedRigidbody() == rb_.Get()) continue;
            hit = RaycastHit{};
            hit.point = mount;
            hit.normal = up;
            hit.collider = c;
            hit.rigidbody = c->attachedRigidbody();
            hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->transform();
            return true;
        }
    }
    const float len = tuning.suspensionTravel + w.radius;
    if (!Physics::Raycast(mount + up * lift, -up, hit, lift + len, Physics::kDefaultRaycastLayers,
                          kNoTriggers, rb_.Get()))
        return false;
    hit.distance -= lift;  // from the mount; below zero when the ground stands above it
    return true;
}

void VehicleController::StepRighting(float dt) {
    const Vector3 up = rb_->rotation() * vec3::up;
    const bool tipped = glm::dot(up, vec3::up) < std::cos(tuning.uprightLimit * kPi / 180.f);
    const bool still = Magnitude(rb_->velocity()) < 1.5f && Magnitude(rb_->angularVelocity()) < 1.5f;
    flippedTime_ = tipped && still ? flippedTime_ + dt : 0.f;
    if (flippedTime_ > tuning.rightingDelay) RightNow();
}

void VehicleController::RightNow() {
    flippedTime_ = 0;
    const Quaternion rot = rb_->rotation();
    Vector3 heading = Flat(rot * vec3::forward);
    if (Magnitude(heading) < 0.1f) heading = Flat(rot * vec3::up);  // standing on its nose or tail
    if (Magnitude(heading) < 0.1f) heading = vec3::forward;
    Vector3 p = rb_->position();
    RaycastHit hit;
    if (Physics::Raycast(p + vec3::up * 2.f, vec3::down, hit, 8.f, Physics::kDefaultRaycastLayers,
                         kNoTriggers, rb_.Get()))
        p.y = hit.point.y;
    transform().SetPositionAndRotation(p + vec3::up * 0.2f, LookRotation(Normalized(heading), vec3::up));
    rb_->SetVelocity(vec3::zero);
    rb_->SetAngularVelocity(vec3::zero);
    std::fill(lastCompression_.begin(), lastCompression_.end(), 0.f);
}

}  // namespace sky::kit
