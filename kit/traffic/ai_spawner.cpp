/*
 * Places AI vehicles at road nodes on request: police cars facing a player, and quads lined up
 * with the road. Both get an AIVehicle through AIOf and are handed their node through DriveLanes,
 * but the quad's AI is then disabled. Awake claims the shared Instance and OnDestroy releases it.
 * Both creators return null when they cannot make a vehicle.
 */
#include "kit/traffic/ai_spawner.h"

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/traffic/road_node.h"

namespace sky::kit {
namespace {

AIVehicle& AIOf(GameObject& car) {
    AIVehicle* ai = car.GetComponent<AIVehicle>();
    return ai ? *ai : *car.AddComponent<AIVehicle>();
}

}  // namespace

void AISpawner::Awake() {
    Instance.Claim(*this);
    // A mask of 0 counts as unset; CreatePoliceCar needs the node layers to leave them out of its
    // ground ray.
    if (nodeMask == 0) nodeMask = RoadNode::LayerMask();
}

void AISpawner::OnDestroy() { Instance.Release(*this); }

GameObject* AISpawner::CreatePoliceCar(RoadNode& node, const std::vector<Template>& policeCars,
                                       GameObject* player) {
    if (policeCars.empty()) return nullptr;
    // The node floats above the road: find the road surface under it (past the node's own trigger).
    RaycastHit hit;
    const uint32_t mask = Physics::kDefaultRaycastLayers & ~nodeMask;
    if (!Physics::Raycast(node.position(), vec3::down, hit, Physics::kInfinity, mask,
                          QueryTriggerInteraction::Ignore))
        return nullptr;
    const Template& t =
        policeCars[static_cast<size_t>(Random::Range(0, static_cast<int>(policeCars.size())))];
    GameObject* car = Instantiate(t, hit.point + vec3::up, kIdentity);
    if (!car) return nullptr;
    car->SetName("PoliceCar");
    AIVehicle& ai = AIOf(*car);
    ai.DriveLanes(node, player);

    Transform& tr = car->transform();
    if (player) {
        Vector3 to = player->transform().position() - tr.position();
        to.y = 0;
        // The direction is flattened so the car stays level, and skipped when nearly zero, since
        // it could not be normalized.
        if (Magnitude(to) > 1e-3f) tr.SetRotation(LookRotation(Normalized(to), vec3::up));
    }
    const float half = node.laneWidth * 0.5f;
    // The shift runs along the car's right after turning, so it is sideways to its facing; a 4 m
    // lane gives -2 to 2 m.
    tr.SetPosition(tr.position() + tr.right() * Random::Range(-half, half));
    return car;
}

GameObject* AISpawner::CreateATV(RoadNode& node, const Template& quad, GameObject* owner) {
    if (!quad) return nullptr;
    // The node's own forward is only the fallback: the first link that still resolves replaces it.
    Vector3 along = node.transform().forward();
    for (const Ref<RoadNode>& l : node.links)
        if (RoadNode* r = l.Get()) {
            along = r->position() - node.position();
            break;
        }
    along.y = 0;
    const Quaternion facing =
        Magnitude(along) > 1e-3f ? LookRotation(Normalized(along), vec3::up) : kIdentity;
    GameObject* atv =
        Instantiate(quad, node.position() + vec3::up, facing, owner ? &owner->transform() : nullptr);
    if (!atv) return nullptr;
    atv->SetName("QuadVehicleAI");
    AIVehicle& ai = AIOf(*atv);
    ai.DriveLanes(node);
    ai.SetEnabled(false);
    lastATV = atv;
    return atv;
}

}  // namespace sky::kit
