/*
 * Resolves a hit to the object behind it, and looks the event system up in the current engine.
 */
#include "kit/weapons/weapon_events.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace sky::kit {

GameObject& BulletHit::hitObject() const {
    return rigidbody ? rigidbody->gameObject() : collider->gameObject();
}

WeaponEvents& WeaponEvents::Get() { return Engine::Get().GetSystem<WeaponEvents>(); }

}  // namespace sky::kit
