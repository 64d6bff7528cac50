#pragma once
// Keeps the pavements around the player peopled: holds `maxPedestrians` pedestrians on pavement points
// between `minSpawnDistance` and `maxSpawnDistance` of the player. New ones appear out of the camera's
// view (the very first fill excepted, before the player has seen anything); ones left behind beyond
// `despawnDistance` and out of view are moved to a fresh point rather than rebuilt. The dead are
// forgotten (they remove themselves) and replaced.
#include <memory>
#include <vector>
#include "kit/core/around_player.h"

#include "engine/core/engine.h"
#include "engine/render/frustum.h"

namespace sky {
class Camera;
}

namespace sky::kit {

class PavementMap;
class PedestrianControl;

class PedestrianSpawner : public Behaviour {
public:
    // Templates of the pedestrians (each copy needs a PedestrianControl and a NavMeshAgent); the kit's
    // PedestrianTemplates() when left empty at Awake.
    std::vector<Template> pedestrianTemplates;
    // Where they walk; shared with every pedestrian made.
    std::shared_ptr<const PavementMap> pavements;
    // The navmesh areas their ways may cross (PedestrianControl::walkAreas); all when left as is.
    uint16_t walkAreas = 0xffff;
    int maxPedestrians = 60;
    float minSpawnDistance = 30;
    float maxSpawnDistance = 110;
    float despawnDistance = 140;
    // Beyond this distance from the camera, or out of its view, a pedestrian's rig (its walking
    // animation) is switched off and its agent dodges coarsely (PedestrianControl::SetInSight): nobody
    // sees it, and the rigs and the steering are most of what a crowd costs.
    float rigCullDistance = 80;
    int spawnsPerFrame = 4;
    int recycleChecksPerFrame = 8;
    // The player; found by the tag "Player" when empty.
    Ref<GameObject> player;
    // The camera whose view people must not pop into; the main camera when empty.
    Ref<Camera> viewCamera;

    const std::vector<Ref<PedestrianControl>>& pedestrians() const { return people_; }
    int count() const { return static_cast<int>(people_.size()); }
    // Try to make one pedestrian now; returns it, or nullptr when no point qualified.
    PedestrianControl* SpawnOne(bool allowInView = false);

    void Awake() override;
    void Update() override;

private:
    bool FindPoint(const Vector3& center, bool allowInView, Vector3& out) const;
    bool InView(const Vector3& p) const;
    void CullRigs(const Camera* cam);
    Transform* Player();

    std::vector<Ref<PedestrianControl>> people_;
    Frustum view_{};
    bool haveView_ = false;
    bool filled_ = false;
    size_t recycleCursor_ = 0;
    PlayerTracker playerTracker_;
};

}  // namespace sky::kit
