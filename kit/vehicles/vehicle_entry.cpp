/*
 * Moves a character into a vehicle seat and back out on foot. Seat switches off its physics and
 * navigation and parents it to the seat; StepOut detaches it and either places it at the exit or
 * starts a short walk there. The hold spans the whole stay, from Seat to the end of that walk,
 * where ReleaseHeld restores what was switched off.
 */
#include "kit/vehicles/vehicle_entry.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicles/rider.h"
#include "kit/vehicles/vehicle_controller.h"

namespace sky::kit {

namespace {

// Switch off every enabled component of type T in the hierarchy, remembering it.
template <class T>
void HoldAll(GameObject& go, std::vector<Ref<Component>>& held) {
    for (T* c : go.GetComponentsInChildren<T>(true)) {
        // Components that were already off are not recorded, so the release does not turn them on.
        if (!c->enabled()) continue;
        c->SetEnabled(false);
        held.emplace_back(c);
    }
}

}  // namespace

VehicleController* VehicleEntry::FindVehicle() {
    if (!vehicle) vehicle = gameObject().GetComponentInParent<VehicleController>();
    return vehicle.Get();
}

void VehicleEntry::EnterExitStep() {
    VehicleController* v = FindVehicle();
    if (!v) return;
    if (status == Status::InCar) {
        if (!seated_) Seat(*v, v->hideDriver);
    } else {
        StepOut(exitDuration);
    }
}

// Calling this again while holding records no component twice and does not repeat OnSeated, which
// is why StepOut can call it for a seated character. Hiding sits outside that guard, so it can
// still be asked for later.
void VehicleEntry::Hold(VehicleController* v, bool hide) {
    if (!holding_) {
        holding_ = true;
        heldFor_ = v;
        // Colliders before bodies: a body switched off first would leave its colliders standing as
        // static ones for a moment.
        HoldAll<Collider>(gameObject(), held_);
        HoldAll<Rigidbody>(gameObject(), held_);
        HoldAll<NavMeshAgent>(gameObject(), held_);
        if (v) {
            for (Rider* r : gameObject().GetComponentsInChildren<Rider>(true)) r->OnSeated(*v);
        }
    }
    if (hide) {
        for (MeshRenderer* m : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
            if (!m->enabled()) continue;
            m->SetEnabled(false);
            hidden_.emplace_back(m);
        }
    }
}

void VehicleEntry::ReleaseHeld() {
    for (auto& m : hidden_)
        if (MeshRenderer* r = m.Get()) r->SetEnabled(true);
    hidden_.clear();
    if (!holding_) return;
    holding_ = false;
    stepping_ = false;
    // Back in reverse order: agents, then bodies, then the colliders that join them.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
        Component* c = it->Get();
        if (!c) continue;
        c->SetEnabled(true);
        // Leftover speed must not carry the character off once its body is live again.
        if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
            rb->SetVelocity(vec3::zero);
            rb->SetAngularVelocity(vec3::zero);
        }
    }
    held_.clear();
    // The hold is fully cleared before the riders are told, so a callback sees a finished release.
    VehicleController* v = heldFor_.Get();
    heldFor_ = nullptr;
    for (Rider* r : gameObject().GetComponentsInChildren<Rider>(true)) r->OnUnseated(v);
}

void VehicleEntry::Seat(VehicleController& v, bool hide) {
    // A walk still running would end in ReleaseHeld and switch the colliders back on while the
    // character sits.
    if (stepping_) {
        StopAllRoutines();
        stepping_ = false;
    }
    vehicle = &v;
    status = Status::InCar;
    Hold(&v, hide);
    Transform* at = v.seat ? &v.seat->transform() : &v.transform();
    transform().SetParent(at, false);
    transform().SetLocalPosition(vec3::zero);
    transform().SetLocalRotation(kIdentity);
    seated_ = true;
}

void VehicleEntry::StepOut(float duration) {
    VehicleController* v = FindVehicle();
    status = Status::OutOfCar;
    const Vector3 to = v ? v->ExitPoint() : transform().position();
    const Quaternion facing = v ? v->ExitRotation() : transform().rotation();
    Vector3 from = v && v->seat ? v->seat->transform().position() : transform().position();
    // Start level with the exit: from a seat at height 1.1 to an exit at 0.2, the walk runs at 0.2
    // throughout.
    from.y = to.y;

    // Keep physics and navigation off during the walk so nothing fights it; seen again at once.
    Hold(v, false);
    for (auto& m : hidden_)
        if (MeshRenderer* r = m.Get()) r->SetEnabled(true);
    hidden_.clear();
    seated_ = false;
    transform().SetParent(nullptr, true);
    if (stepping_) StopAllRoutines();
    // The walk loop would not move the character for a zero duration, so it is placed at the exit
    // directly.
    if (duration <= 0 || !isActiveAndEnabled()) {
        transform().SetPositionAndRotation(to, facing);
        ReleaseHeld();
        return;
    }
    transform().SetPositionAndRotation(from, facing);
    // Kept outside the routine so that OnDisable can finish the walk.
    walkTarget_ = to;
    walkFacing_ = facing;
    stepping_ = true;
    StartRoutine(WalkOut(from, to, facing, duration));
}

Routine VehicleEntry::WalkOut(Vector3 from, Vector3 to, Quaternion facing, float duration) {
    float t = 0;
    while (t < duration) {
        // Waits before moving, as StepOut has already placed the character at the start. With a
        // duration of 0.5 and frames of 0.1, two frames bring it 0.4 of the way.
        co_await NextFrame();
        t += Time::deltaTime();
        transform().SetPositionAndRotation(Lerp(from, to, t / duration), facing);
    }
    ReleaseHeld();
}

// A seated character keeps its hold here, because stepping_ is set only during a walk.
void VehicleEntry::OnDisable() {
    // Cut short, the walk still ends where it was going, with the character whole again.
    if (!stepping_) return;
    stepping_ = false;
    transform().SetPositionAndRotation(walkTarget_, walkFacing_);
    ReleaseHeld();
}

}  // namespace sky::kit
