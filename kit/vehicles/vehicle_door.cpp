/*
 * Tracks the player's colliders inside a door trigger and puts the player into the vehicle through
 * the nearest door. Trigger events add and remove colliders, and an arrival also enters the door
 * in a visited list that the doors share. Update waits for the driving input, then asks that list
 * which door wins, so two overlapping doors do not both act.
 */
#include "kit/vehicles/vehicle_door.h"

#include <algorithm>

#include "engine/core/per_engine.h"
#include "engine/physics/collider.h"
#include "kit/core/driving_input.h"
#include "kit/vehicles/boardable.h"
#include "kit/vehicles/vehicle_events.h"

namespace sky::kit {

namespace {

// The doors the player walked into lately; dropped once the player is no longer there.
struct DoorsVisited {
    std::vector<Ref<VehicleDoor>> doors;
};

}  // namespace

// Filters and searches in one pass: a door out of reach is dropped from the list, the rest compete
// on distance. With doors at 1.2 and then 0.8 the second wins; on a tie the earlier one stays,
// since the test is strict.
VehicleDoor* NearestDoorInReach(const GameObject& player) {
    auto& doors = PerEngine<DoorsVisited>::Get().doors;
    VehicleDoor* best = nullptr;
    float bestDistance = 0;
    const Vector3 at = player.transform().position();
    std::erase_if(doors, [&](const Ref<VehicleDoor>& r) {
        VehicleDoor* d = r.Get();
        if (!d || !d->InReach(player)) return true;
        const float distance = Magnitude(d->transform().position() - at);
        if (!best || distance < bestDistance) {
            best = d;
            bestDistance = distance;
        }
        return false;
    });
    return best;
}

GameObject* PlayerOwning(const Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent())
        if (t->gameObject().CompareTag("Player")) return &t->gameObject();
    return nullptr;
}

void VehicleDoor::Awake() {
    // A vehicle set beforehand is kept. The cast crosses from the Boardable side of the object to
    // its Component side.
    if (!vehicle)
        if (auto* b = gameObject().GetComponentInParent<Boardable>()) vehicle = dynamic_cast<Component*>(b);
}

Boardable* VehicleDoor::craft() const { return dynamic_cast<Boardable*>(vehicle.Get()); }

GameObject* VehicleDoor::playerAtDoor() const { return inside_.empty() ? nullptr : player_.Get(); }

bool VehicleDoor::InReach(const GameObject& player) {
    if (!isActiveAndEnabled()) return false;
    Prune();
    const Boardable* v = craft();
    return v && !v->driver() && playerAtDoor() == &player;
}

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
    // Keeps the rule that no colliders inside means no player.
    if (inside_.empty()) player_ = nullptr;
}

void VehicleDoor::OnTriggerEnter(Collider& other) {
    GameObject* p = PlayerOwning(other);
    if (!p) return;
    Prune();
    // Must be worked out before player_ changes. When a player has two colliders, the first to
    // enter is the arrival and the second is only recorded, so vehicleAtHand fires once per visit.
    const bool arrived = !playerAtDoor() || player_.Get() != p;
    // The list holds one player's colliders at a time.
    if (player_.Get() != p) inside_.clear();
    player_ = p;
    if (std::find(inside_.begin(), inside_.end(), &other) == inside_.end()) inside_.emplace_back(&other);
    Component* v = vehicle.Get();
    if (!arrived) return;
    auto& visited = PerEngine<DoorsVisited>::Get().doors;
    if (std::find(visited.begin(), visited.end(), this) == visited.end()) visited.emplace_back(this);
    if (v) VehicleEvents::Get().vehicleAtHand.Invoke(v->gameObject());
}

void VehicleDoor::OnTriggerExit(Collider& other) {
    // The player stays at the door until the last collider has left.
    std::erase_if(inside_, [&](const Ref<Collider>& r) { return r.Get() == &other; });
    Prune();
}

void VehicleDoor::Update() {
    Boardable* v = craft();
    if (!v) return;
    if (v->driver()) {
        if (!vehicle->isActiveAndEnabled()) v->PollDriver();
        return;
    }
    if (inside_.empty()) return;
    Prune();
    GameObject* p = player_.Get();
    if (!p || !DrivingInputFeed::Get().Input().driving) return;
    // Already aboard another vehicle (its colliders are off, so this is a stale entry).
    if (auto* parent = p->transform().parent();
        parent && parent->gameObject().GetComponentInParent<Boardable>())
        return;
    // Standing where two doors reach (two vehicles side by side), the nearer one takes the player.
    if (NearestDoorInReach(*p) != this) return;
    v->GetIn(*p, &gameObject());
}

}  // namespace sky::kit
