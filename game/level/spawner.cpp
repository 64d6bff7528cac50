/*
 * Drops enlarged copies of a template round itself at timed intervals, as long as few enough
 * enemies exist.
 */
#include "game/level/spawner.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/names.h"

namespace sky {

void Spawner::Start() {
    if (auto* r = GetComponent<MeshRenderer>()) r->SetEnabled(false);
}

void Spawner::Update() {
    if (!ObjectSpawn) return;
    const float now = Time::time();
    if (now - timeSpawnTemp < TimeSpawn) return;
    // Returning here leaves the timer as it was, so a spawn follows on the first frame the count
    // drops.
    if (static_cast<float>(FindGameObjectsWithTag(tags::Enemy).size()) >= ObjectCount) return;
    // Whole metres with the upper end excluded: a Radiun of 10 gives -10..9.
    const float x = static_cast<float>(Random::Range(-Radiun, Radiun));
    const float z = static_cast<float>(Random::Range(-Radiun, Radiun));
    GameObject* go = Instantiate(ObjectSpawn, transform().position() + Vector3(x, kDropHeight, z), kIdentity);
    if (go) go->transform().SetLocalScale(Vector3(static_cast<float>(Random::Range(kMinScale, kMaxScale))));
    timeSpawnTemp = now;
}

}  // namespace sky
