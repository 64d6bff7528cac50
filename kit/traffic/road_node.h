#pragma once
// A node of the road network: a junction (or a bend, or a point of a race route) that AI vehicles drive
// towards. Links point at the nodes a car may drive on to; the city links both ways, a race route one way.
//
// Traffic keeps to the right: a car going from node A to node B drives `LaneOffset(lane)` metres to the
// right of the centre line A-B. The node sits on the physics layer "RoadNode" with a small trigger box,
// so sphere overlaps with RoadNode::LayerMask() find it; the layer collides with nothing, so the boxes
// never raise contact events or slow the solver.
//
// A node also keeps the junction free for one stream of cars at a time (Reserve / Release): cars that
// come from the same neighbour share it, others wait at the stop line.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/object.h"

namespace sky::kit {

class AIVehicle;

class RoadNode : public Behaviour {
public:
    // The layer number used when "RoadNode" is not named yet.
    static constexpr int kPreferredLayer = 9;

    // Nodes reachable from here, set up by the scene.
    std::vector<Ref<RoadNode>> links;
    int lanes = 2;                  // lanes per direction
    float laneWidth = 3.5f;         // metres
    Vector3 colliderSize{2, 2, 2};  // the trigger box made at Awake when the node has no collider

    // Return the layer of road nodes, naming it "RoadNode" (and taking it out of the collision matrix)
    // on first use after a process reset.
    static int Layer();
    // Return the mask of the road-node layer, for physics queries.
    static uint32_t LayerMask();
    // Link a to b and b to a (once each).
    static void Connect(RoadNode& a, RoadNode& b);
    // Link this node to `other` (once).
    void AddLink(RoadNode& other);
    // Return true when `other` is among the links.
    bool LinksTo(const RoadNode& other) const;

    // Return the world position of the node.
    Vector3 position() const;
    // Return the distance from the centre line to the middle of lane `lane` (0 = next to the centre),
    // metres; lanes past the last are clamped.
    float LaneOffset(int lane) const;
    // Return half the width of the road here (where a junction ends), metres.
    float junctionRadius() const { return static_cast<float>(lanes) * laneWidth; }

    // Every enabled node of the scene, in no particular order.
    static const std::vector<RoadNode*>& All();
    // Return the enabled node nearest `p` within `maxDistance`, or nullptr.
    static RoadNode* Nearest(const Vector3& p, float maxDistance = std::numeric_limits<float>::infinity());
    // Return the link of `from` to drive to next on the shortest way to `goal`, never turning back to
    // `prev` unless nothing else leads on. Returns nullptr when `goal` cannot be reached or from == goal.
    static RoadNode* NextHop(const RoadNode& from, const RoadNode* prev, const RoadNode& goal);

    // Ask to enter the junction coming from `from` (may be null). Granted when it is free, or taken only
    // by cars from the same neighbour and nobody from elsewhere has been waiting long. Re-asking is cheap.
    bool Reserve(const AIVehicle& car, const RoadNode* from);
    // Give the junction back (harmless when not held).
    void Release(const AIVehicle& car);
    // Return the number of cars holding the junction.
    int holderCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Holder {
        Ref<AIVehicle> car;
        Ref<RoadNode> from;
        float since = 0;
    };
    struct Waiter {
        Ref<RoadNode> from;
        float since = 0;  // first denied
        float lastAsk = 0;
    };
    void Prune(float now);

    std::vector<Holder> holders_;
    std::vector<Waiter> waiters_;
    int index_ = -1;  // slot in the registry
};

}  // namespace sky::kit
