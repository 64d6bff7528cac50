#include "kit/weapons/bullet_system.h"

#include <glm/gtx/quaternion.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "kit/weapons/weapon_events.h"

namespace sky::kit {

namespace {

// Each segment starts this far behind where the last one ended, so a bullet that stopped exactly on a
// surface still sees it; and a cast that looks past the shooter's collider restarts this far inside it.
constexpr float kSkin = 1e-3f;
// How many of the shooter's own colliders one segment may look past.
constexpr int kMaxSkips = 4;

}  // namespace

BulletSystem& BulletSystem::Get() { return Engine::Get().GetSystem<BulletSystem>(); }

BulletSystem* BulletSystem::Find() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<BulletSystem>() : nullptr;
}

uint32_t BulletSystem::PoolOf(const AmmunitionPtr& ammo) {
    for (size_t i = 0; i < pools_.size(); ++i)
        if (pools_[i].ammo == ammo) return static_cast<uint32_t>(i);
    pools_.push_back({ammo, {}});
    return static_cast<uint32_t>(pools_.size() - 1);
}

GameObject* BulletSystem::Launch(const AmmunitionPtr& ammo, const Vector3& position,
                                 const Quaternion& rotation, GameObject* shooter) {
    SKY_ASSERT(ammo, "Launch needs ammunition");
    const uint32_t pool = PoolOf(ammo);
    const AmmunitionDesc& d = ammo->desc();
    GameObject* go = nullptr;
    std::vector<Ref<GameObject>>& idle = pools_[pool].idle;
    while (!go && !idle.empty()) {
        go = idle.back().Get();
        idle.pop_back();
        if (go && go->isDestroying()) go = nullptr;
    }
    if (go) {
        go->transform().SetPositionAndRotation(position, rotation);
        go->SetActive(true);
    } else if (d.bullet) {
        go = Instantiate(d.bullet, position, rotation);
    }
    if (!go) {
        go = CreateGameObject(d.name);
        go->transform().SetPositionAndRotation(position, rotation);
    }
    Flight f;
    f.object = go;
    f.transform = &go->transform();
    if (shooter) {
        f.shooter = shooter;
        f.shooterBody = shooter->GetComponent<Rigidbody>();
    }
    f.position = position;
    f.velocity = rotation * vec3::forward * d.speed;
    f.pool = pool;
    flights_.push_back(std::move(f));
    return go;
}

bool BulletSystem::Cast(const Flight& f, const AmmunitionDesc& d, const Vector3& dir, float length,
                        RaycastHit& hit) const {
    const Rigidbody* ignore = f.shooterBody.Get();
    const GameObject* own = f.shooter.Get();
    Vector3 from = f.position - dir * kSkin;
    float left = length + kSkin;
    for (int i = 0; i <= kMaxSkips && left > 0; ++i) {
        const bool got = d.radius > 0 ? Physics::SphereCast(from, d.radius, dir, hit, left, d.hitLayers,
                                                            QueryTriggerInteraction::Ignore, ignore)
                                      : Physics::Raycast(from, dir, hit, left, d.hitLayers,
                                                         QueryTriggerInteraction::Ignore, ignore);
        if (!got) return false;
        if (!own || !hit.collider->transform().IsChildOf(own->transform())) return true;
        // The shooter's own part: go on from just inside it, which a cast starting there does not report.
        const float on = hit.distance + kSkin;
        from += dir * on;
        left -= on;
    }
    return false;
}

void BulletSystem::Step(float dt) {
    if (flights_.empty() || dt <= 0) return;
    const Vector3 gravity = Physics::gravity();
    ended_.clear();
    // 1. Move every bullet, noting hits and spent ones. No game code runs here (not even an OnDisable), so
    //    the list keeps its shape.
    for (size_t i = 0; i < flights_.size();) {
        Flight& f = flights_[i];
        GameObject* go = f.object.Get();
        bool ended = !go;
        if (go && !go->activeInHierarchy()) {
            // Switched off by game code: spent, but its copy can still serve again.
            ended_.push_back({f.object, {}, {}, {}, {}, {}, {}, f.pool, false});
            ended = true;
        } else if (go) {
            const AmmunitionDesc& d = pools_[f.pool].ammo->desc();
            if (d.useGravity) f.velocity += gravity * dt;
            Vector3 move = f.velocity * dt;
            float length = glm::length(move);
            const float left = d.range - f.travelled;
            f.age += dt;
            if (length >= left) {
                move *= left / length;
                length = left;
                ended = true;
            }
            if (f.age >= d.lifetime) ended = true;
            RaycastHit hit;
            if (length > 0 && Cast(f, d, move / length, length, hit)) {
                ended_.push_back({f.object, f.shooter, hit.collider, hit.rigidbody, hit.point, hit.normal,
                                  f.velocity, f.pool, true});
                f.transform->SetPosition(hit.point);
                ended = true;
            } else {
                f.position += move;
                f.travelled += length;
                if (d.useGravity)
                    f.transform->SetPositionAndRotation(f.position, LookRotation(f.velocity));
                else
                    f.transform->SetPosition(f.position);
                if (ended) ended_.push_back({f.object, {}, {}, {}, {}, {}, {}, f.pool, false});
            }
        }
        if (ended) {
            if (i + 1 < flights_.size()) f = std::move(flights_.back());
            flights_.pop_back();
        } else {
            ++i;
        }
    }
    // 2. Act on the hits and put spent copies away; handlers may launch new bullets, which fly from the
    //    next step.
    std::vector<Ended> done;
    done.swap(ended_);  // a handler may reach Clear or a scene unload
    for (Ended& e : done) Finish(e);
    done.clear();
    if (ended_.empty()) ended_.swap(done);
}

void BulletSystem::Finish(Ended& h) {
    const AmmunitionPtr ammo = pools_[h.pool].ammo;  // a handler could add pools and move the vector
    const AmmunitionDesc& d = ammo->desc();
    Collider* collider = h.collider.Get();
    if (h.hit && collider) {
        Rigidbody* body = h.rigidbody.Get();
        if (body && d.impactForce > 0)
            body->AddForceAtPosition(Normalized(h.velocity) * d.impactForce, h.point, ForceMode::Impulse);
        if (d.impact) {
            const Quaternion along = glm::rotation(vec3::up, h.normal);
            if (GameObject* fx = Instantiate(d.impact, h.point, along)) Destroy(fx, d.impactLifetime);
        }
        if (d.impactSound) AudioSource::PlayClipAtPoint(d.impactSound, h.point);
        BulletHit e;
        e.bullet = h.object.Get();
        e.shooter = h.shooter.Get();
        e.collider = collider;
        e.rigidbody = body;
        e.point = h.point;
        e.normal = h.normal;
        e.velocity = h.velocity;
        e.ammo = ammo.get();
        WeaponEvents::Get().bulletHit.Invoke(e);
    }
    Retire(h.object, h.pool);
}

void BulletSystem::Retire(Ref<GameObject>& object, uint32_t pool) {
    GameObject* go = object.Get();
    if (!go || go->isDestroying()) return;
    std::vector<Ref<GameObject>>& idle = pools_[pool].idle;
    if (idle.size() >= kMaxIdlePerAmmunition) {
        Destroy(go);
        return;
    }
    go->SetActive(false);
    idle.push_back(go);
}

void BulletSystem::Clear() {
    for (Flight& f : flights_) Retire(f.object, f.pool);
    flights_.clear();
}

size_t BulletSystem::idleCount() const {
    size_t n = 0;
    for (const Pool& p : pools_)
        for (const Ref<GameObject>& r : p.idle) n += r ? 1 : 0;
    return n;
}

void BulletSystem::AfterUpdate() { Step(Time::deltaTime()); }

void BulletSystem::BeforeSceneUnload() {
    // The copies belong to the outgoing scene and go with it.
    flights_.clear();
    for (Pool& p : pools_) p.idle.clear();
}

void BulletSystem::Shutdown() {
    flights_.clear();
    ended_.clear();
    pools_.clear();
}

}  // namespace sky::kit
