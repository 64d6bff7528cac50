#pragma once
// The traffic kit's spawner of special AI vehicles: police cars sent to the player from a road node,
// and the computer-driven opponent of an ATV race. One per scene, reached through AISpawner::Instance.
// The vehicle templates come from the caller; each copy should carry an AIVehicle (one is added
// when it does not).
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/instance_ref.h"

namespace sky::kit {

class RoadNode;

class AISpawner : public Behaviour {
public:
    // The spawner of the scene: the first one awake; cleared when it goes.
    static inline InstanceRef<AISpawner> Instance;

    // Layers that hold the road nodes (RoadNode::LayerMask() when left 0 at Awake).
    uint32_t nodeMask = 0;
    // The ATV made by the last CreateATV.
    Ref<GameObject> lastATV;

    // Send a police car from `node`: cast a ray straight down from the node; when it hits, make a random
    // entry of `policeCars` one unit above the hit point with no rotation, name it "PoliceCar", have its
    // AIVehicle drive the lanes from the node chasing `player`, turn it towards the player and shift it
    // sideways by a random amount of at most half the node's lane width. Returns the car, or nullptr when
    // the ray hits nothing or there is no template.
    GameObject* CreatePoliceCar(RoadNode& node, const std::vector<Template>& policeCars, GameObject* player);

    // Make a race opponent from `quad` one unit above `node`, named "QuadVehicleAI", a child of `owner`,
    // pointing along the node's lane (towards its first link), set to drive the lanes from the node with
    // its AIVehicle disabled until the race enables it. Remembered in `lastATV`. Returns the ATV, or
    // nullptr for an empty template.
    GameObject* CreateATV(RoadNode& node, const Template& quad, GameObject* owner);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace sky::kit
