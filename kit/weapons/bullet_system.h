#pragma once
// The weapon kit's bullets in flight, owned by the engine. Each frame (after LateUpdate) every live
// bullet moves by the frame's game time: one ray (or swept sphere) from where it was to where it goes,
// so it cannot pass through anything however long or short the frame. A bullet ends at a hit, past its
// range or at the end of its lifetime; its copy is then switched off and kept for the next shot of the
// same ammunition.
//
// Hits are found for every bullet first and acted on afterwards (push, impact effect, sound, then the
// kit::WeaponEvents event), so handlers may fire, destroy or deactivate anything.
#include <cstddef>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "kit/weapons/ammunition.h"

namespace sky::kit {

class BulletSystem final : public EngineSystem {
public:
    // At most this many spent copies are kept per ammunition; more are destroyed.
    static constexpr size_t kMaxIdlePerAmmunition = 128;

    // Return the running engine's bullets, creating the system on first use.
    static BulletSystem& Get();
    // Return the running engine's bullets, or nullptr when none was ever fired (or no engine runs).
    static BulletSystem* Find();

    // Take a spent copy of `ammo`'s bullet (or build one) at `position` and `rotation` and fly it along its
    // +Z at the ammunition's speed. Colliders in `shooter`'s hierarchy (may be null) are never hit.
    // Return the copy. Ammunition::Spawn calls this.
    GameObject* Launch(const AmmunitionPtr& ammo, const Vector3& position, const Quaternion& rotation,
                       GameObject* shooter);

    // Move every bullet by `dt` seconds and act on the hits (the frame step calls it with the frame time).
    void Step(float dt);
    // End every flight without hits; the copies are kept for reuse.
    void Clear();

    // Return the number of bullets in flight.
    size_t liveCount() const { return flights_.size(); }
    // Return the number of spent copies waiting for reuse.
    size_t idleCount() const;

    void AfterUpdate() override;
    void BeforeSceneUnload() override;
    void Shutdown() override;

private:
    struct Pool {
        AmmunitionPtr ammo;
        std::vector<Ref<GameObject>> idle;
    };
    struct Flight {
        Ref<GameObject> object;
        Transform* transform = nullptr;  // the object's, valid while `object` is
        Ref<GameObject> shooter;
        Ref<Rigidbody> shooterBody;
        Vector3 position{0, 0, 0};
        Vector3 velocity{0, 0, 0};
        float travelled = 0, age = 0;
        uint32_t pool = 0;  // index in pools_
    };
    // A bullet that ended this step: at a hit, or spent (range, lifetime, switched off).
    struct Ended {
        Ref<GameObject> object;
        Ref<GameObject> shooter;
        Ref<Collider> collider;
        Ref<Rigidbody> rigidbody;
        Vector3 point, normal, velocity;
        uint32_t pool;
        bool hit;
    };

    uint32_t PoolOf(const AmmunitionPtr& ammo);
    // Cast the flight's next segment, looking past the shooter's own colliders.
    bool Cast(const Flight& f, const AmmunitionDesc& d, const Vector3& dir, float length,
              RaycastHit& hit) const;
    void Retire(Ref<GameObject>& object, uint32_t pool);
    void Finish(Ended& h);

    std::vector<Pool> pools_;
    std::vector<Flight> flights_;
    std::vector<Ended> ended_;  // this step's, kept between steps to save the allocation
};

}  // namespace sky::kit
