#include "kit/traffic/road_node.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "engine/core/engine.h"
#include "engine/core/per_engine.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/layer_mask.h"
#include "kit/traffic/ai_vehicle.h"

namespace sky::kit {
namespace {

constexpr const char* kLayerName = "RoadNode";
// A car that has held a junction this long without leaving it is stuck or gone: let the others through.
constexpr float kHoldTimeout = 12.f;
// Once a car from another side has waited this long, the side that holds the junction admits no one new.
constexpr float kFairWait = 2.5f;

// The live nodes of the running engine; a node's index_ is its place here.
struct Nodes {
    std::vector<RoadNode*> list;
};
std::vector<RoadNode*>& LiveNodes() { return PerEngine<Nodes>::Get().list; }

}  // namespace

int RoadNode::Layer() {
    const int named = LayerMask::NameToLayer(kLayerName);
    if (named >= 0) return named;
    int layer = kPreferredLayer;
    if (!LayerMask::LayerToName(layer).empty()) {
        // Someone took our number: use the first free user layer.
        layer = -1;
        for (int l = 8; l < kLayerCount && layer < 0; ++l)
            if (LayerMask::LayerToName(l).empty()) layer = l;
        if (layer < 0) layer = kPreferredLayer;
    }
    LayerMask::SetLayerName(layer, kLayerName);
    for (int l = 0; l < kLayerCount; ++l) LayerMatrix::Set(layer, l, false);
    return layer;
}

uint32_t RoadNode::LayerMask() { return 1u << Layer(); }

void RoadNode::Connect(RoadNode& a, RoadNode& b) {
    a.AddLink(b);
    b.AddLink(a);
}

void RoadNode::AddLink(RoadNode& other) {
    if (&other == this || LinksTo(other)) return;
    links.emplace_back(&other);
}

bool RoadNode::LinksTo(const RoadNode& other) const {
    return std::any_of(links.begin(), links.end(), [&](const Ref<RoadNode>& l) { return l.Get() == &other; });
}

Vector3 RoadNode::position() const { return transform().position(); }

float RoadNode::LaneOffset(int lane) const {
    const int l = std::clamp(lane, 0, std::max(0, lanes - 1));
    return (static_cast<float>(l) + 0.5f) * laneWidth;
}

const std::vector<RoadNode*>& RoadNode::All() { return LiveNodes(); }

RoadNode* RoadNode::Nearest(const Vector3& p, float maxDistance) {
    RoadNode* best = nullptr;
    float bestD = maxDistance * maxDistance;
    for (RoadNode* n : LiveNodes()) {
        const Vector3 d = n->position() - p;
        const float d2 = glm::dot(d, d);
        if (d2 <= bestD) {
            bestD = d2;
            best = n;
        }
    }
    return best;
}

RoadNode* RoadNode::NextHop(const RoadNode& from, const RoadNode* prev, const RoadNode& goal) {
    if (&from == &goal || from.index_ < 0 || goal.index_ < 0) return nullptr;
    const std::vector<RoadNode*>& nodes = LiveNodes();
    // Dijkstra backwards from the goal would need reverse links; the network is small (a city has a few
    // hundred nodes), so search forwards from each way out and keep the shortest.
    const size_t n = nodes.size();
    std::vector<float> dist(n, std::numeric_limits<float>::infinity());
    std::vector<int> firstHop(n, -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    auto push = [&](int node, float d, int hop) {
        if (d >= dist[static_cast<size_t>(node)]) return;
        dist[static_cast<size_t>(node)] = d;
        firstHop[static_cast<size_t>(node)] = hop;
        open.emplace(d, node);
    };
    // Ways out: every live link but the way back; the way back only at a dead end.
    std::vector<RoadNode*> outs;
    for (const Ref<RoadNode>& l : from.links)
        if (RoadNode* r = l.Get(); r && r->index_ >= 0 && r != prev) outs.push_back(r);
    if (outs.empty() && prev && prev->index_ >= 0 && from.LinksTo(*prev))
        outs.push_back(const_cast<RoadNode*>(prev));
    for (RoadNode* o : outs) push(o->index_, Distance(from.position(), o->position()), o->index_);
    while (!open.empty()) {
        const auto [d, i] = open.top();
        open.pop();
        if (d > dist[static_cast<size_t>(i)]) continue;
        if (i == goal.index_) return nodes[static_cast<size_t>(firstHop[static_cast<size_t>(i)])];
        const RoadNode* node = nodes[static_cast<size_t>(i)];
        for (const Ref<RoadNode>& l : node->links) {
            const RoadNode* r = l.Get();
            if (!r || r->index_ < 0) continue;
            push(r->index_, d + Distance(node->position(), r->position()), firstHop[static_cast<size_t>(i)]);
        }
    }
    return nullptr;
}

// ---- junction ----

void RoadNode::Prune(float now) {
    std::erase_if(holders_, [&](const Holder& h) {
        const AIVehicle* c = h.car.Get();
        return !c || !c->isActiveAndEnabled() || now - h.since > kHoldTimeout;
    });
    // A waiter that stopped asking has gone another way or was granted.
    std::erase_if(waiters_, [&](const Waiter& w) { return now - w.lastAsk > 0.5f; });
}

bool RoadNode::Reserve(const AIVehicle& car, const RoadNode* from) {
    const float now = Time::time();
    Prune(now);
    for (const Holder& h : holders_)
        if (h.car.Get() == &car) return true;
    bool free = true;
    for (const Holder& h : holders_)
        if (h.from.Get() != from) free = false;
    if (free && !holders_.empty()) {
        // The junction is in use by our own stream: join it, unless another side has waited its turn.
        for (const Waiter& w : waiters_)
            if (w.from.Get() != from && now - w.since > kFairWait) free = false;
    }
    if (free) {
        holders_.push_back(
            {Ref<AIVehicle>(const_cast<AIVehicle*>(&car)), Ref<RoadNode>(const_cast<RoadNode*>(from)), now});
        std::erase_if(waiters_, [&](const Waiter& w) { return w.from.Get() == from; });
        return true;
    }
    auto it =
        std::find_if(waiters_.begin(), waiters_.end(), [&](const Waiter& w) { return w.from.Get() == from; });
    if (it == waiters_.end())
        waiters_.push_back({Ref<RoadNode>(const_cast<RoadNode*>(from)), now, now});
    else
        it->lastAsk = now;
    return false;
}

void RoadNode::Release(const AIVehicle& car) {
    std::erase_if(holders_, [&](const Holder& h) { return h.car.Get() == &car || !h.car; });
}

int RoadNode::holderCount() const { return static_cast<int>(holders_.size()); }

// ---- lifecycle ----

void RoadNode::Awake() {
    gameObject().SetLayer(Layer());
    if (!GetComponent<Collider>()) {
        auto* box = gameObject().AddComponent<BoxCollider>();
        box->SetSize(colliderSize);
        box->SetIsTrigger(true);
    }
}

void RoadNode::OnEnable() {
    std::vector<RoadNode*>& nodes = LiveNodes();
    index_ = static_cast<int>(nodes.size());
    nodes.push_back(this);
}

void RoadNode::OnDisable() {
    std::vector<RoadNode*>& nodes = LiveNodes();
    if (index_ >= 0 && index_ < static_cast<int>(nodes.size()) &&
        nodes[static_cast<size_t>(index_)] == this) {
        // Swap-remove keeps the registry dense; the moved node takes our slot.
        RoadNode* last = nodes.back();
        nodes[static_cast<size_t>(index_)] = last;
        last->index_ = index_;
        nodes.pop_back();
    }
    index_ = -1;
    holders_.clear();
    waiters_.clear();
}

}  // namespace sky::kit
