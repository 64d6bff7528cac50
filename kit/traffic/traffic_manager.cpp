/*
 * Fills the roads around the player with AI cars and keeps their number up. Each Update first
 * refreshes the view and the nearby nodes, since the spot search reads both, then hands cars that
 * are no longer AI-driven to the orphan list, moves far ones and spawns new ones. Recycling and
 * spawning share one path: FindSpot draws a random point on a random road and rejects it if it
 * fails a test, and Place puts the car there and starts it driving. A failed draw is not repeated
 * at once; later attempts make up for it.
 */
#include "kit/traffic/traffic_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/traffic/road_node.h"
#include "kit/vehicles/vehicle_controller.h"

namespace sky::kit {
namespace {

constexpr float kClearRadius = 5.f;    // m around a spawn spot that must hold no body
constexpr float kCarSpacing = 9.f;     // m between a new car and any car of ours
constexpr float kFallenBelow = -50.f;  // a car this far down left the world
constexpr float kRoadReach = 200.f;    // m a road may run from its node into the spawn ring

// Turns a flat heading a quarter to the right: forward (0, 0, 1) gives (1, 0, 0). The length is
// kept, so a unit heading can be scaled directly by a lane offset in metres.
Vector3 RightOf(const Vector3& d) { return {d.z, 0, -d.x}; }

}  // namespace

void TrafficManager::Awake() { Instance.Claim(*this); }

void TrafficManager::OnDestroy() { Instance.Release(*this); }

Transform* TrafficManager::Player() { return playerTracker_.Find(player); }

// Tests a box raised above the point, so a car counts as seen even when just its body would show.
// Without a view nothing counts as seen, and distance alone then decides.
bool TrafficManager::InView(const Vector3& p) const {
    if (!haveView_) return false;
    return view_.Intersects(Bounds(p + vec3::up * 1.5f, {6, 3, 6}));
}

bool TrafficManager::SpotClear(const Spot& spot) const {
    for (const Ref<AIVehicle>& c : cars_)
        if (const AIVehicle* ai = c.Get();
            ai && Distance(ai->transform().position(), spot.position) < kCarSpacing)
            return false;
    // The sphere also touches the ground and buildings, so a hit blocks the spot only if it has a
    // rigidbody or the Vehicle tag. This catches the player's car and orphans too, which the
    // spacing test over cars_ does not cover.
    const uint32_t mask = Physics::kDefaultRaycastLayers & ~RoadNode::LayerMask();
    for (Collider* c : Physics::OverlapSphere(spot.position + vec3::up * 1.2f, kClearRadius, mask,
                                              QueryTriggerInteraction::Ignore))
        if (c->attachedRigidbody() || c->CompareTag("Vehicle")) return false;
    return true;
}

void TrafficManager::GatherNodes(const Vector3& center) {
    // Only nodes whose roads can reach into the spawn ring are worth drawing from.
    near_.clear();
    // With the default 250 m ring this takes nodes up to 450 m away, because a road that starts
    // outside the ring can still run into it.
    const float reach = maxSpawnDistance + kRoadReach;
    for (RoadNode* n : RoadNode::All()) {
        const Vector3 p = n->position();
        if (std::hypot(p.x - center.x, p.z - center.z) <= reach) near_.emplace_back(n);
    }
}

bool TrafficManager::FindSpot(const Vector3& center, Spot& spot) {
    if (near_.empty()) return false;
    RoadNode* from = near_[static_cast<size_t>(Random::Range(0, static_cast<int>(near_.size())))].Get();
    // near_ holds references that may have gone null or been disabled since they were gathered,
    // notably when SpawnOne is called from outside Update.
    if (!from || !from->isActiveAndEnabled()) return false;
    std::vector<RoadNode*> ways;
    for (const Ref<RoadNode>& l : from->links)
        if (RoadNode* r = l.Get(); r && r->isActiveAndEnabled()) ways.push_back(r);
    if (ways.empty()) return false;
    RoadNode* to = ways[static_cast<size_t>(Random::Range(0, static_cast<int>(ways.size())))];

    Vector3 seg = to->position() - from->position();
    seg.y = 0;
    const float len = Magnitude(seg);
    if (len < 1.f) return false;
    const Vector3 dir = seg / len;
    // Keep off the junction boxes at both ends.
    const float margin = std::min(len * 0.45f, std::max(from->junctionRadius(), to->junctionRadius()) + 6.f);
    // The margin is capped at 45 % of the length, so the range never turns inside out. With two 7
    // m junction radii the margin is 13 m: a 100 m road gives 13 to 87, a 20 m road gives 9 to 11.
    const float along = Random::Range(margin, len - margin);
    Vector3 p = from->position() + dir * along + RightOf(dir) * from->LaneOffset(0);

    const float d = Distance(Flat(p), Flat(center));
    if (d < minSpawnDistance || d > maxSpawnDistance) return false;
    RaycastHit hit;
    const uint32_t mask = Physics::kDefaultRaycastLayers & ~RoadNode::LayerMask();
    // The point still has the height of the start node, so the ray looks for the real ground from
    // 10 m above it to 20 m below it. Where it finds none, the spot is dropped.
    if (!Physics::Raycast(p + vec3::up * 10.f, vec3::down, hit, 30.f, mask, QueryTriggerInteraction::Ignore))
        return false;
    p.y = hit.point.y + 0.05f;
    // Tested after the ray, as the view box needs the final height.
    if (InView(p)) return false;
    spot = {from, to, p, dir, 0};
    return SpotClear(spot);
}

void TrafficManager::Place(AIVehicle& car, const Spot& spot) {
    Transform& t = car.transform();
    t.SetPositionAndRotation(spot.position, LookRotation(spot.heading, vec3::up));
    if (VehicleController* vc = car.controller()) {
        if (Rigidbody* rb = vc->body()) {
            // A recycled car still carries the motion it had at its old place, which would fling
            // it off its new heading.
            rb->SetVelocity(vec3::zero);
            rb->SetAngularVelocity(vec3::zero);
        }
    }
    car.lane = spot.lane;
    // This starts the AI, so it has to happen before the next Update, which would treat a car with
    // status EmptyOff as released.
    car.DriveLanes(*spot.from, *spot.to);
    // Already rolling, so a car that appears round a corner does not sit there starting up.
    if (VehicleController* vc = car.controller())
        if (Rigidbody* rb = vc->body()) rb->SetVelocity(spot.heading * (car.speed * 0.6f));
}

AIVehicle* TrafficManager::SpawnOne() {
    Transform* pl = Player();
    if (!pl || carTemplates.empty()) return nullptr;
    // Covers a call made before the first Update; otherwise the list from the latest Update is
    // used.
    if (near_.empty()) GatherNodes(pl->position());
    Spot spot;
    if (!FindSpot(pl->position(), spot)) return nullptr;
    const Template& t =
        carTemplates[static_cast<size_t>(Random::Range(0, static_cast<int>(carTemplates.size())))];
    GameObject* go = Instantiate(t, spot.position, LookRotation(spot.heading, vec3::up));
    if (!go) return nullptr;
    AIVehicle* ai = go->GetComponent<AIVehicle>();
    if (!ai) ai = go->AddComponent<AIVehicle>();
    Place(*ai, spot);
    cars_.emplace_back(ai);
    return ai;
}

void TrafficManager::Update() {
    Transform* pl = Player();
    if (!pl) return;
    const Vector3 center = pl->position();
    haveView_ = TakeView(viewCamera, view_) != nullptr;
    GatherNodes(center);

    // 1. Let go of cars that are gone or no longer ours to drive (the player took one, a script parked one).
    std::erase_if(cars_, [&](const Ref<AIVehicle>& c) {
        AIVehicle* ai = c.Get();
        if (!ai || ai->gameObject().isDestroying()) return true;
        const bool released = ai->status == AIVehicle::Status::Player ||
                              ai->status == AIVehicle::Status::EmptyOff || !ai->isActiveAndEnabled();
        // The car leaves cars_ and so no longer counts towards maxCars, which lets the top-up
        // below replace it in the same frame.
        if (released) orphans_.emplace_back(ai);
        return released;
    });
    std::erase_if(orphans_, [&](const Ref<AIVehicle>& c) {
        AIVehicle* ai = c.Get();
        if (!ai || ai->gameObject().isDestroying()) return true;
        // A car the player drives stays listed, so it can still be removed after the player leaves
        // it far behind.
        if (ai->status == AIVehicle::Status::Player) return false;
        const Vector3 p = ai->transform().position();
        if (Magnitude(Vector3(p.x - center.x, 0, p.z - center.z)) <= despawnDistance || InView(p))
            return false;
        Destroy(ai->gameObject());
        return true;
    });

    // 2. Recycle a few far ones: moved ahead rather than rebuilt.
    const int checks = std::min<int>(recycleChecksPerFrame, static_cast<int>(cars_.size()));
    for (int i = 0; i < checks; ++i) {
        // The cursor carries on from the last frame, and the modulo keeps it in range after the
        // list has shrunk. With 40 cars and 4 checks, a full round takes 10 frames.
        recycleCursor_ = (recycleCursor_ + 1) % cars_.size();
        AIVehicle* ai = cars_[recycleCursor_].Get();
        const Vector3 p = ai->transform().position();
        if (p.y < kFallenBelow) {
            // The entry stays in cars_ until the next Update drops it, so removing it here cannot
            // upset the indices of this loop.
            Destroy(ai->gameObject());
            continue;
        }
        const Vector3 flat(p.x - center.x, 0, p.z - center.z);
        if (Magnitude(flat) <= despawnDistance || InView(p)) continue;
        Spot spot;
        // If no spot is found the car stays where it is and gets another try when the cursor comes
        // round again.
        if (FindSpot(center, spot)) Place(*ai, spot);
    }

    // 3. Top up.
    for (int i = 0; i < spawnAttemptsPerFrame && carCount() < maxCars; ++i) SpawnOne();
}

}  // namespace sky::kit
