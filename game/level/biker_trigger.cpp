#include "game/level/biker_trigger.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/names.h"
#include "game/level/constant.h"
#include "game/level/kit_bindings.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/vehicles/motorbike_controller.h"
#include "kit/vehicles/vehicle_entry.h"

namespace sky {

void bikerTrigger::Start() {
    for (kit::MotorbikeController* bike : FindObjectsOfType<kit::MotorbikeController>())
        bc.emplace_back(bike);
    m_AIVehcle = gameObject().GetComponentInParent<kit::AIVehicle>();
    // Seated, the rider's colliders are held off with the rest of him; this volume must still feel.
    for (Collider* c : gameObject().GetComponents<Collider>())
        if (c->isTrigger()) c->SetEnabled(true);
}

void bikerTrigger::OnTriggerEnter(Collider& other) {
    const GameObject& hit = other.gameObject();
    if (!hit.CompareTag(tags::Punch) && !hit.CompareTag(tags::Vehicle)) return;
    // The bike he sits on is a vehicle too, but it does not knock him off.
    if (kit::AIVehicle* own = m_AIVehcle.Get(); own && hit.transform().IsChildOf(own->transform())) return;
    KnockOff();
}

void bikerTrigger::KnockOff() {
    // 1. The bike stops driving itself.
    if (kit::AIVehicle* ai = m_AIVehcle.Get()) ai->SetEnabled(false);
    // 6 (first half). Off the bike, whole again, so his bodies can fall.
    if (auto* entry = GetComponent<kit::VehicleEntry>()) entry->ReleaseHeld();
    transform().SetParent(nullptr, true);
    // 2, 3. A ragdoll.
    for (Rigidbody* rb : gameObject().GetComponentsInChildren<Rigidbody>(true)) {
        rb->SetEnabled(true);
        rb->SetIsKinematic(false);
        rb->AddForce({50, 0, 0}, ForceMode::Impulse);
    }
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
    // 4.
    if (!killcount) {
        KitBindings::RiderKnockedOff();
        killcount = true;
    }
    // 5.
    if (Constant::isSoundOn())
        if (auto* src = GetComponent<AudioSource>()) src->Play();
    // 6.
    Destroy(gameObject(), kRemoveDelay);
    // 7.
    for (const Ref<kit::MotorbikeController>& b : bc)
        if (kit::MotorbikeController* bike = b.Get(); bike && bike->aiDriver.Get() == &gameObject())
            bike->aiDriver = nullptr;
}

}  // namespace sky
