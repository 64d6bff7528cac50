#pragma once
// What the weapon kit reports: game code subscribes to hear what bullets hit (see engine/core/event.h for
// the subscription rules). Raised from the BulletSystem's frame step, after every bullet has moved, never
// from inside a physics query or step.
#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace sky {
class Collider;
class Rigidbody;
}  // namespace sky

namespace sky::kit {

class Ammunition;

// One bullet's hit. The pointers are valid during the handler call only; keep Refs to keep them.
struct BulletHit {
    GameObject* bullet = nullptr;    // the flying copy, at the hit point; pooled again after the event
    GameObject* shooter = nullptr;   // the root of the muzzle that fired it; nullptr once that is gone
    Collider* collider = nullptr;    // the collider hit
    Rigidbody* rigidbody = nullptr;  // its rigid body, or nullptr for a static collider
    Vector3 point{0, 0, 0};          // world position of the hit
    Vector3 normal{0, 0, 0};         // unit surface normal there
    Vector3 velocity{0, 0, 0};       // the bullet's velocity when it hit, m/s
    const Ammunition* ammo = nullptr;

    // Return the object hit: the rigid body's object when there is one, else the collider's.
    GameObject& hitObject() const;
};

class WeaponEvents final : public EngineSystem {
public:
    // Return the running engine's weapon events, creating them on first use.
    static WeaponEvents& Get();

    // A bullet hit a collider; the impact effect, sound and push have been applied.
    Event<const BulletHit&> bulletHit;
};

}  // namespace sky::kit
