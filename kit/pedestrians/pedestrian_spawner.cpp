/*
 * Fills, recycles and culls the crowd around the player, once a frame from Update. Each pass takes
 * the player's position and the camera's frustum, purges the list, then moves, adds and culls
 * people. Spawning and moving both get their place from FindPoint, which turns down points in view
 * unless told otherwise. The list holds references that can go null between frames, so the purge
 * must come before the steps that dereference them.
 */
#include "kit/pedestrians/pedestrian_spawner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/nav/navigation_system.h"
#include "engine/render/camera.h"
#include "kit/pedestrians/pavement_map.h"
#include "kit/pedestrians/pedestrian_control.h"
#include "kit/pedestrians/pedestrian_templates.h"

namespace sky::kit {
namespace {

constexpr float kSnap = 2.5f;  // m a pavement point may lie off the navmesh

}  // namespace

void PedestrianSpawner::Awake() {
    if (pedestrianTemplates.empty()) pedestrianTemplates = PedestrianTemplates();
}

Transform* PedestrianSpawner::Player() { return playerTracker_.Find(player); }

bool PedestrianSpawner::InView(const Vector3& p) const {
    return haveView_ && view_.Intersects(Bounds(p + vec3::up, {1.5f, 2.f, 1.5f}));
}

// Makes one attempt and writes `out` only on success. The distance band applies before the snap to
// the navmesh, so the result can lie slightly outside it. The view test uses the snapped point,
// where the body will really stand.
bool PedestrianSpawner::FindPoint(const Vector3& center, bool allowInView, Vector3& out) const {
    NavMesh* mesh = NavigationSystem::Get().navMesh();
    if (!mesh) return false;
    Vector3 p;
    if (pavements && !pavements->empty()) {
        if (!pavements->RandomPoint(center, minSpawnDistance, maxSpawnDistance, p)) return false;
    } else {
        const float angle = Random::Range(0.f, 6.2831853f);
        const float dist = Random::Range(minSpawnDistance, maxSpawnDistance);
        p = center + Vector3(std::cos(angle), 0, std::sin(angle)) * dist;
    }
    NavMeshHit hit;
    if (!mesh->SamplePosition(p, kSnap, hit)) return false;
    if (!allowInView && InView(hit.position)) return false;
    out = hit.position;
    return true;
}

PedestrianControl* PedestrianSpawner::SpawnOne(bool allowInView) {
    Transform* pl = Player();
    if (!pl || pedestrianTemplates.empty()) return nullptr;
    Vector3 p;
    if (!FindPoint(pl->position(), allowInView, p)) return nullptr;
    const Template& t = pedestrianTemplates[static_cast<size_t>(
        Random::Range(0, static_cast<int>(pedestrianTemplates.size())))];
    GameObject* go;
    {
        // The map goes in before the copy wakes, so its first destination already keeps to the pavements.
        Engine::BuildScope scope;
        go = Instantiate(t, p, Euler(0, Random::Range(0.f, 360.f), 0));
        if (!go) return nullptr;
        if (auto* c = go->GetComponent<PedestrianControl>()) {
            c->pavements = pavements;
            c->walkAreas = walkAreas;
        }
    }
    auto* control = go->GetComponent<PedestrianControl>();
    // A copy without a control could not be tracked or recycled, so it is destroyed at once.
    if (!control) {
        Destroy(go);
        return nullptr;
    }
    people_.emplace_back(control);
    return control;
}

void PedestrianSpawner::Update() {
    Transform* pl = Player();
    if (!pl) return;
    const Vector3 center = pl->position();
    Camera* cam = TakeView(viewCamera, view_);
    // Without a camera InView answers false everywhere, so an old frustum is not consulted.
    haveView_ = cam != nullptr;

    // 1. Forget the dead and the gone.
    std::erase_if(people_, [](const Ref<PedestrianControl>& c) {
        const PedestrianControl* p = c.Get();
        return !p || p->isDead() || p->gameObject().isDestroying();
    });

    // 2. The first fill happens before anyone has seen the street: everywhere in reach, all at once.
    if (!filled_) {
        filled_ = true;
        // The cap on tries ends the loop when points keep failing: 60 wanted means at most 240
        // attempts. Any shortfall is made up by step 4 on later frames, out of view.
        for (int tries = 0; tries < maxPedestrians * 4 && count() < maxPedestrians; ++tries) SpawnOne(true);
        return;
    }

    // 3. Move a few far ones closer.
    const int checks = std::min<int>(recycleChecksPerFrame, count());
    for (int i = 0; i < checks; ++i) {
        // The cursor persists across frames, so 8 checks a frame get round 60 people in about 8
        // frames. With nobody listed `checks` is 0, and the modulo by zero is not reached.
        recycleCursor_ = (recycleCursor_ + 1) % people_.size();
        PedestrianControl* ped = people_[recycleCursor_].Get();
        const Vector3 p = ped->transform().position();
        if (std::hypot(p.x - center.x, p.z - center.z) <= despawnDistance || InView(p)) continue;
        Vector3 fresh;
        if (FindPoint(center, false, fresh)) ped->Relocate(fresh);
    }

    // 4. Top up.
    for (int i = 0; i < spawnsPerFrame && count() < maxPedestrians; ++i) SpawnOne(false);

    // 5. Animate only who can be seen.
    CullRigs(cam);
}

void PedestrianSpawner::CullRigs(const Camera* cam) {
    if (!cam) return;
    const Vector3 eye = cam->transform().position();
    const float far2 = rigCullDistance * rigCullDistance;
    for (const Ref<PedestrianControl>& r : people_) {
        PedestrianControl* p = r.Get();
        // Squared distances avoid a root: 80 m compares as 6400.
        const Vector3 d = p->transform().position() - eye;
        p->SetInSight(glm::dot(d, d) <= far2 && InView(p->transform().position()));
    }
}

}  // namespace sky::kit
