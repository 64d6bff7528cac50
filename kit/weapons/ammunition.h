#pragma once
// Ammunition: the shared, unchanging template of what a launcher fires. It names the bullet's look, the
// optional shell casing, muzzle flash and impact effect, the sounds, and how the bullet flies. Spawn is
// the one operation a launcher needs: it places a bullet at the muzzle and hands it to the BulletSystem,
// which flies it through the physics world and reports what it hits (kit::WeaponEvents).
//
// Create one with Ammunition::Create(AmmunitionDesc{...}) and share the pointer between launchers; the
// bullets of one ammunition are pooled, so firing reuses spent copies instead of building new ones.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace sky {
class AudioSource;
}

namespace sky::kit {

struct AmmunitionDesc {
    std::string name = "Bullet";
    // The copy that flies along its +Z: a look only (colliders on it would stop other bullets). Empty: an
    // invisible bullet.
    Template bullet{};
    // Shell casing thrown from the ejector: a small dynamic body. Empty: no casing.
    Template casing{};
    // Shown at the muzzle and carried with it for flashLifetime. Empty: no flash.
    Template muzzleFlash{};
    // Placed at a hit with its +Y along the surface normal (particles emit along +Y). Empty: none.
    Template impact{};
    AudioClipPtr fireSound{};    // played once through the launcher's audio source; may be empty
    AudioClipPtr impactSound{};  // played at the hit point; may be empty

    float speed = 150.f;      // m/s at the muzzle
    bool useGravity = false;  // fall under the physics world's gravity
    float range = 250.f;      // metres flown before the bullet is spent
    float lifetime = 3.f;     // seconds of game time before the bullet is spent
    float radius = 0.f;       // metres: 0 flies a ray, more sweeps a sphere of this radius
    float impactForce = 5.f;  // N*s pushed into a hit rigid body at the hit point, along the flight
    // Layers a bullet can hit (triggers never stop one). The shooter's own hierarchy is skipped anyway.
    uint32_t hitLayers = Physics::kDefaultRaycastLayers;

    float casingLifetime = 3.f;   // seconds before a casing is removed
    float flashLifetime = 0.05f;  // seconds a muzzle flash shows
    float impactLifetime = 1.f;   // seconds before an impact effect is removed
};

class Ammunition;
using AmmunitionPtr = std::shared_ptr<const Ammunition>;

class Ammunition final : public std::enable_shared_from_this<Ammunition> {
public:
    // Return a new shared ammunition template.
    static AmmunitionPtr Create(AmmunitionDesc desc);

    const AmmunitionDesc& desc() const { return desc_; }

    // Fire one round:
    //  - copy the bullet at the muzzle's position and rotation, turned about the world x axis through its
    //    own position by a random angle within +-spread degrees, and fly it;
    //  - throw a casing from the ejector (when there is one and the ammunition defines one) with a random
    //    share (50..100 %) of `ejectorForce` along the ejector's +X, slightly up, and a random spin of up
    //    to `ejectorTorque` about each axis; both act like a force and a torque on a 1 kg casing for one
    //    physics step, whatever the casing weighs;
    //  - show the muzzle flash at the muzzle;
    //  - play the fire sound once through `audioSource`.
    // A missing ejector or audio source skips its piece; without a muzzle nothing is fired. Colliders in
    // the muzzle's own hierarchy (from its root down) are never hit by the bullet. Return the bullet's
    // copy, or nullptr when none was fired.
    GameObject* Spawn(GameObject* muzzle, GameObject* ejector, float ejectorForce, float ejectorTorque,
                      float spread, AudioSource* audioSource) const;

private:
    explicit Ammunition(AmmunitionDesc desc) : desc_(std::move(desc)) {}
    AmmunitionDesc desc_;
};

}  // namespace sky::kit
