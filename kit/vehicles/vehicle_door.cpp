#include "kit/vehicles/vehicle_door.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "kit/core/driving_input.h"
#include "kit/vehicles/vehicle_controller.h"

namespace sky::kit {

GameObject* PlayerOwning(const Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent())
        if (t->gameObject().CompareTag("Player")) return &t->gameObject();
    return nullptr;
}

void VehicleDoor::Awake() {
    if (!vehicle) vehicle = gameObject().GetComponentInParent<VehicleController>();
}

GameObject* VehicleDoor::playerAtDoor() const { return inside_.empty() ? nullptr : player_.Get(); }

void VehicleDoor::ForgetPlayer() {
    inside_.clear();
    player_ = nullptr;
}

void VehicleDoor::Prune() {
    // Colliders switched off or destroyed leave without an exit event.
    std::erase_if(inside_, [](const Ref<Collider>& r) {
        const Collider* c = r.Get();
        return !c || !c->isInWorld();
    });
    if (inside_.empty()) player_ = nullptr;
}

void VehicleDoor::OnTriggerEnter(Collider& other) {
    GameObject* p = PlayerOwning(other);
    if (!p) return;
    Prune();
    const bool arrived = !playerAtDoor() || player_.Get() != p;
    if (player_.Get() != p) inside_.clear();
    player_ = p;
    if (std::find(inside_.begin(), inside_.end(), &other) == inside_.end()) inside_.emplace_back(&other);
    VehicleController* v = vehicle.Get();
    if (arrived && v) VehicleEvents::Get().vehicleAtHand.Invoke(v->gameObject());
}

void VehicleDoor::OnTriggerExit(Collider& other) {
    std::erase_if(inside_, [&](const Ref<Collider>& r) { return r.Get() == &other; });
    Prune();
}

void VehicleDoor::Update() {
    VehicleController* v = vehicle.Get();
    if (!v) return;
    if (v->driver()) {
        if (!v->isActiveAndEnabled()) v->PollDriver();
        return;
    }
    if (inside_.empty()) return;
    Prune();
    GameObject* p = player_.Get();
    if (!p || !DrivingInputFeed::Get().Input().driving) return;
    // Already sitting in another vehicle (its colliders are off, so this is a stale entry).
    if (auto* parent = p->transform().parent();
        parent && parent->gameObject().GetComponentInParent<VehicleController>())
        return;
    v->GetIn(*p);
}

}  // namespace sky::kit
