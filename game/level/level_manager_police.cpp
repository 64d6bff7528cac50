// The level controller's police response: policemen from the two posts, police cars from the road
// network, and the three violence stars.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/core/names.h"
#include "game/level/level_manager.h"
#include "kit/traffic/ai_spawner.h"
#include "kit/traffic/road_node.h"

namespace sky {

void LevelManager::PoliceManSpawner() {
    const int a = Random::Range(0, 2);
    GameObject* post =
        static_cast<size_t>(a) < policeManInst.size() ? policeManInst[static_cast<size_t>(a)].Get() : nullptr;
    if (policeMan && post) {
        GameObject* man = Instantiate(policeMan, post->transform().position(), post->transform().rotation());
        if (man) {
            // Every spawned policeman bears this name; several parts of the game remove them by it.
            man->SetName(std::string(object_names::PoliceClone));
            police = man;
            LogDebug("Police Activate");
            isDead = false;
            IncreaseViolence();
        }
    }
    civilianCounter = 0;
    Invoke(&LevelManager::deactivated, 10.f);
}

void LevelManager::SpawnPolicarCar() {
    LogDebug("SpawnPolicarCar");
    kit::AISpawner* spawner = kit::AISpawner::Instance.Get();
    if (!spawner) return;
    const Vector3 here = transform().position();
    const uint32_t nodeMask = spawner->nodeMask ? spawner->nodeMask : kit::RoadNode::LayerMask();
    const Camera* cam = Camera::main();
    for (Collider* c :
         Physics::OverlapSphere(here, kNodeSearchRadius, nodeMask, QueryTriggerInteraction::Collide)) {
        const float d = Distance(c->transform().position(), here);
        if (d <= kNodeMinDistance || d >= kNodeMaxDistance) continue;
        kit::RoadNode* node = c->GetComponent<kit::RoadNode>();
        if (!node) continue;
        // The car must come from where the player cannot see it appear (no camera sees nothing).
        if (cam && cam->IsVisible(c->bounds())) continue;
        spawner->CreatePoliceCar(*node, policeCar, Player.Get());
        LogDebug("InstantiatePoliceCar");
        IncreaseViolence();
        return;
    }
}

void LevelManager::IncreaseViolence() {
    for (size_t i = 0; i < policeActiveImg.size(); ++i)
        if (GameObject* star = policeActiveImg[i].Get()) star->SetActive(static_cast<int>(i) == violenceStar);
    if (violenceStar < kMaxViolence) ++violenceStar;
    LogDebug("violenceStar :", violenceStar);
}

void LevelManager::deactivated() {
    const int i = violenceStar - 1;
    if (i >= 0 && static_cast<size_t>(i) < policeActiveImg.size())
        if (GameObject* star = policeActiveImg[static_cast<size_t>(i)].Get()) star->SetActive(false);
}

}  // namespace sky
