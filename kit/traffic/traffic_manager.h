#pragma once
// Keeps the streets around the player busy: holds `maxCars` AI cars on the road network between
// `minSpawnDistance` and `maxSpawnDistance` of the player. Cars appear on a lane of a road out of the
// camera's view and never inside another vehicle; cars that fall behind beyond `despawnDistance` (and
// are out of view) are moved to a fresh spot ahead instead of being rebuilt. A car the player takes
// over, or one that stops being driven by its AI, leaves the manager's care and a new one is made; such a
// car is removed once it is beyond `despawnDistance` and out of view (unless the player drives it).
//
// Work is spread over frames: a few spawn attempts and recycle checks per frame.
#include <vector>
#include "kit/core/around_player.h"

#include "engine/core/engine.h"
#include "engine/core/instance_ref.h"
#include "engine/render/frustum.h"

namespace sky {
class Camera;
}

namespace sky::kit {

class AIVehicle;
class RoadNode;

class TrafficManager : public Behaviour {
public:
    // The manager of the scene: the first one awake; cleared when it goes.
    static inline InstanceRef<TrafficManager> Instance;

    // Vehicle templates the traffic is made of (each copy gets an AIVehicle when it has none).
    std::vector<Template> carTemplates;
    int maxCars = 40;
    float minSpawnDistance = 80;  // m from the player
    float maxSpawnDistance = 250;
    float despawnDistance = 300;  // beyond this (and out of view) a car is recycled
    int spawnAttemptsPerFrame = 3;
    int recycleChecksPerFrame = 4;
    // The player; found by the tag "Player" when empty.
    Ref<GameObject> player;
    // The camera whose view cars must not pop into; the main camera when empty.
    Ref<Camera> viewCamera;
    // The vehicle kit's chase camera of the scene, handed to whoever asks the manager for it.
    Ref<GameObject> chaseCamera;

    // Return the cars in the manager's care.
    const std::vector<Ref<AIVehicle>>& cars() const { return cars_; }
    int carCount() const { return static_cast<int>(cars_.size()); }
    // Try to put one car on the road now; returns it, or nullptr when no spot qualified.
    AIVehicle* SpawnOne();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Spot {
        RoadNode* from = nullptr;
        RoadNode* to = nullptr;
        Vector3 position{0, 0, 0};
        Vector3 heading{0, 0, 1};
        int lane = 0;
    };
    void GatherNodes(const Vector3& center);
    bool FindSpot(const Vector3& center, Spot& spot);
    bool SpotClear(const Spot& spot) const;
    bool InView(const Vector3& p) const;
    void Place(AIVehicle& car, const Spot& spot);
    Transform* Player();

    std::vector<Ref<AIVehicle>> cars_;
    // Cars we made that left our care (parked by a script, abandoned by the player, their AI switched
    // off): removed once far away and out of view, so the city does not fill up with them.
    std::vector<Ref<AIVehicle>> orphans_;
    std::vector<Ref<RoadNode>> near_;  // nodes whose roads reach the spawn ring, gathered each frame
    Frustum view_{};
    bool haveView_ = false;
    size_t recycleCursor_ = 0;
    PlayerTracker playerTracker_;
};

}  // namespace sky::kit
