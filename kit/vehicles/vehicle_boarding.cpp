// Getting in and out: the player's seat, AI drivers thrown out of the door, and where one stands after.
#include "kit/vehicles/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "kit/core/driving_input.h"
#include "kit/vehicles/vehicle_door.h"
#include "kit/vehicles/vehicle_entry.h"

namespace sky::kit {

namespace {

// Triggers such as the door's own volume must count neither as ground nor as an obstacle when
// looking for a place to stand.
constexpr auto kNoTriggers = QueryTriggerInteraction::Ignore;

}  // namespace

// ---- the player ----

void VehicleController::PollDriver() {
    // A destroyed player leaves driver_ empty, and only seated_ still tells that apart from a
    // vehicle nobody entered. GetOut cannot do this job, since it returns at once without a
    // driver.
    if (seated_ && !driver_) {
        // The seated player was destroyed in its seat: stand the vehicle down.
        seated_ = false;
        entryDoor_ = nullptr;
        gameObject().SetTag(restTag_);
        Park();
        return;
    }
    if (driver_ && !DrivingInputFeed::Get().Input().driving) GetOut();
}

bool VehicleController::GetIn(GameObject& player, GameObject* door) {
    if (driver_ || player.isDestroying() || gameObject().isDestroying()) return false;
    // This runs before entryDoor_ is set, so ExitPoint places the AI driver by the driver's door
    // and not by the door the player is using.
    if (aiDriver) ThrowOutAIDriver();
    entryDoor_ = door;
    gameObject().SetTag(drivingTag());
    auto* entry = player.GetComponent<VehicleEntry>();
    if (!entry) entry = player.AddComponent<VehicleEntry>();
    entry->vehicle = this;
    entry->status = VehicleEntry::Status::InCar;
    entry->Seat(*this, hideDriver);
    driver_ = &player;
    seated_ = true;
    for (VehicleDoor* d : gameObject().GetComponentsInChildren<VehicleDoor>(true)) d->ForgetPlayer();
    DriveByPlayer();
    VehicleEvents::Get().playerModeChanged.Invoke(playerMode());
    return true;
}

void VehicleController::GetOut() {
    GameObject* p = driver_.Get();
    if (!p) return;
    // Cleared before anything else happens, so a nested GetOut or PollDriver finds nobody to
    // remove.
    driver_ = nullptr;
    seated_ = false;
    // Without a VehicleEntry the player is detached and placed by hand.
    if (auto* entry = p->GetComponent<VehicleEntry>()) {
        entry->vehicle = this;
        entry->status = VehicleEntry::Status::OutOfCar;
        entry->StepOut(0.f);
    } else {
        p->transform().SetParent(nullptr, true);
        p->transform().SetPositionAndRotation(ExitPoint(), ExitRotation());
    }
    // Kept until now because ExitPoint reads it to choose the door; clearing it earlier would send
    // a passenger-side player to the driver's door.
    entryDoor_ = nullptr;
    p->SetTag("Player");
    gameObject().SetTag(restTag_);
    Park();
    VehicleEvents::Get().playerModeChanged.Invoke(PlayerMode::Walk);
}

// ---- AI drivers ----

void VehicleController::SeatAIDriver(GameObject& driver) {
    // Unlike GetIn this sets neither driver_ nor the drive mode, so PollDriver ignores the figure
    // and the caller still has to choose DriveByAI.
    auto* entry = driver.GetComponent<VehicleEntry>();
    if (!entry) entry = driver.AddComponent<VehicleEntry>();
    entry->vehicle = this;
    entry->status = VehicleEntry::Status::InCar;
    entry->Seat(*this, false);
    aiDriver = &driver;
}

void VehicleController::ThrowOutAIDriver(float lifetime) {
    GameObject* d = aiDriver.Get();
    aiDriver = nullptr;
    if (!d || d->isDestroying()) return;
    // The door's side in local space gives the direction of the throw: a door at x = -0.75 gives
    // -1, so the figure flies to the left.
    const float doorSide = transform().InverseTransformPoint(DoorPoint()).x >= 0 ? 1.f : -1.f;
    const Vector3 side = transform().right() * doorSide;
    if (auto* entry = d->GetComponent<VehicleEntry>()) {
        entry->status = VehicleEntry::Status::OutOfCar;
        entry->ReleaseHeld();
    }
    // Out of the door first, so the figure does not start inside the chassis and kick the car.
    d->transform().SetParent(nullptr, true);
    d->transform().SetPositionAndRotation(ExitPoint() + vec3::up * 0.5f, ExitRotation());

    auto colliders = d->GetComponentsInChildren<Collider>(true);
    // A figure without colliders would fall through the ground, so it gets a capsule reaching from
    // its origin to 1.2 m.
    if (colliders.empty()) {
        auto* cap = d->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.25f);
        cap->SetHeight(1.2f);
        cap->SetCenter({0, 0.6f, 0});
        colliders.push_back(cap);
    }
    auto bodies = d->GetComponentsInChildren<Rigidbody>(true);
    if (bodies.empty()) {
        auto* b = d->AddComponent<Rigidbody>();
        b->SetMass(75);
        bodies.push_back(b);
    }
    const Vector3 carVelocity = rb_ ? rb_->velocity() : vec3::zero;
    // Every body is made dynamic and every collider switched on before the velocities are set,
    // since a kinematic body does not move by its velocity.
    for (Rigidbody* b : bodies) {
        b->SetEnabled(true);
        b->SetIsKinematic(false);
        b->SetUseGravity(true);
    }
    for (Collider* c : colliders) c->SetEnabled(true);
    for (Rigidbody* b : bodies) {
        // The car's own motion is added: from a car doing 10 m/s the figure leaves at 10 forward,
        // 4 sideways and 2.5 up. Each body draws its own random spin.
        b->SetVelocity(carVelocity + side * 4.f + vec3::up * 2.5f);
        b->SetAngularVelocity(transform().forward() * Random::Range(-8.f, 8.f) +
                              vec3::up * Random::Range(-3.f, 3.f));
    }
    Destroy(d, lifetime);
    VehicleEvents::Get().aiDriverThrownOut.Invoke(*d);
}

// ---- the door ----

float VehicleController::HalfWidth() const {
    // The 0.3 floor serves narrow vehicles: bike wheels at x = 0 would give only 0.15. A wheel at
    // x = 0.79 gives 0.94.
    float w = 0.3f;
    for (const VehicleWheel& wh : wheels) w = std::max(w, std::abs(wh.mount.x) + 0.15f);
    return w;
}

Vector3 VehicleController::DoorPoint() const {
    if (GameObject* h = handleTrigger.Get()) return h->transform().position();
    const float z = seat ? transform().InverseTransformPoint(seat->transform().position()).z : 0.f;
    // With no handle trigger the door is assumed on the left, half a metre beyond the half width
    // and level with the seat.
    return transform().TransformPoint({-(HalfWidth() + 0.5f), 0.9f, z});
}

Vector3 VehicleController::ExitPoint() const {
    const GameObject* entry = entryDoor_.Get();
    const Vector3 door =
        transform().InverseTransformPoint(entry ? entry->transform().position() : DoorPoint());
    const float side = door.x >= 0 ? 1.f : -1.f;
    // s is the side to stand on, -1 left or 1 right. For a door at x = -0.75, side is -1: s = -1
    // keeps -0.75 and steps out to -1.0, while s = 1 mirrors it to 0.75 and steps out to 1.0.
    auto standAt = [&](float s) {
        // A step out from the door (or from its mirror on the other side), down on the ground.
        Vector3 p = transform().TransformPoint({door.x * s * side, door.y, door.z}) +
                    transform().right() * (s * 0.25f);
        RaycastHit hit;
        // The ray starts 1.5 m above door height to find ground higher than the vehicle's, and
        // leaves out our own body so the chassis is not taken for ground. With no hit within 5 m
        // the root's height is used.
        if (Physics::Raycast(p + vec3::up * 1.5f, vec3::down, hit, 5.f, Physics::kDefaultRaycastLayers,
                             kNoTriggers, rb_.Get()))
            p.y = hit.point.y;
        else
            p.y = transform().position().y;
        return p;
    };
    // The driver's side first; a wall or another car there sends the driver out the other side.
    const Vector3 driverSide = standAt(side);
    // The sphere covers 0.7 to 1.3 m above the ground, so neither the ground nor a low kerb blocks
    // the spot.
    if (!Physics::CheckSphere(driverSide + vec3::up, 0.3f, Physics::kDefaultRaycastLayers, kNoTriggers))
        return driverSide;
    const Vector3 other = standAt(-side);
    if (!Physics::CheckSphere(other + vec3::up, 0.3f, Physics::kDefaultRaycastLayers, kNoTriggers))
        return other;
    // With both sides blocked the driver's side is still returned, so callers always get a point.
    return driverSide;
}

Quaternion VehicleController::ExitRotation() const {
    const Vector3 heading = Flat(transform().forward());
    // With the nose pointing almost straight up or down the flat heading is too short to normalize
    // reliably, so a fixed facing is used.
    return Magnitude(heading) < 0.1f ? kIdentity : LookRotation(Normalized(heading), vec3::up);
}

}  // namespace sky::kit
