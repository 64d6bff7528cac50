/*
 * Fires one round of a shared ammunition template and sets off the effects that go with it. Spawn
 * turns the muzzle's rotation by a random spread, hands the flight to BulletSystem, then adds
 * casing, flash and sound, each of which can be absent without stopping the shot. It keeps no
 * state between shots.
 */
#include "kit/weapons/ammunition.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "kit/weapons/bullet_system.h"

namespace sky::kit {

namespace {

// Throw a casing out of the ejector: out to its right and a little up, spinning.
void Eject(const AmmunitionDesc& d, GameObject& ejector, float force, float torque) {
    Transform& at = ejector.transform();
    GameObject* casing = Instantiate(d.casing, at.position(), at.rotation());
    if (!casing) return;
    // Scheduled before the body check, so a casing without a Rigidbody is still removed.
    Destroy(casing, d.casingLifetime);
    auto* body = casing->GetComponent<Rigidbody>();
    if (!body) return;
    // A force (or torque) on a 1 kg body for one physics step changes its speed by value * step.
    const float step = Time::fixedDeltaTime();
    const Vector3 out = Normalized(Vector3(1.f, 0.35f, Random::Range(-0.2f, 0.2f)));
    // With force 400 and a 0.02 s step, the casing leaves at 4 to 8 m/s.
    body->SetVelocity(at.rotation() * out * (force * step * Random::Range(0.5f, 1.f)));
    const Vector3 spin{Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)};
    body->SetAngularVelocity(at.rotation() * spin * (torque * step));
}

}  // namespace

AmmunitionPtr Ammunition::Create(AmmunitionDesc desc) {
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    return AmmunitionPtr(new Ammunition(std::move(desc)));
}

GameObject* Ammunition::Spawn(GameObject* muzzle, GameObject* ejector, float ejectorForce,
                              float ejectorTorque, float spread, AudioSource* audioSource) const {
    if (!muzzle) return nullptr;
    Transform& at = muzzle->transform();
    // A negative spread acts like a positive one, and the bounds below stay in order.
    const float s = std::fabs(spread);
    const Quaternion aim = AngleAxis(Random::Range(-s, s), vec3::right) * at.rotation();
    // shared_from_this needs an owning shared_ptr, which Create guarantees.
    GameObject* bullet =
        BulletSystem::Get().Launch(shared_from_this(), at.position(), aim, &at.root().gameObject());
    if (ejector && desc_.casing) Eject(desc_, *ejector, ejectorForce, ejectorTorque);
    if (desc_.muzzleFlash) {
        if (GameObject* flash = Instantiate(desc_.muzzleFlash, at.position(), at.rotation(), &at))
            Destroy(flash, desc_.flashLifetime);
    }
    if (audioSource && desc_.fireSound) audioSource->PlayOneShot(desc_.fireSound);
    return bullet;
}

}  // namespace sky::kit
