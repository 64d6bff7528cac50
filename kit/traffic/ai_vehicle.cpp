#include "kit/traffic/ai_vehicle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/per_engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "kit/vehicles/vehicle_controller.h"

namespace sky::kit {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kSenseEvery = 3;          // physics steps between sphere casts
constexpr float kLostDistance = 30.f;   // m off the lane before the route is looked for again
constexpr float kPathHalfWidth = 1.7f;  // m from the lane's middle that something must be within to block it

// Counts the cars of the running engine, to spread their sphere casts over the steps.
struct SenseStagger {
    int next = 0;
};

// Unit direction in the ground plane, or `fallback` for a (near) zero vector.
Vector3 FlatDir(const Vector3& v, const Vector3& fallback) {
    const Vector3 f = Flat(v);
    const float len = Magnitude(f);
    return len > 1e-3f ? f / len : fallback;
}

// Right of a ground direction (left-handed, Y up: right of +Z is +X).
Vector3 RightOf(const Vector3& d) { return {d.z, 0, -d.x}; }

bool IsTrafficTag(const GameObject& go) {
    return go.CompareTag("Vehicle") || go.CompareTag("Human") || go.CompareTag("Player") ||
           go.CompareTag("Driving") || go.CompareTag("Biker");
}

}  // namespace

// ---- set-up ----

void AIVehicle::Awake() {
    controller_ = GetComponent<VehicleController>();
    if (VehicleController* vc = controller_.Get()) {
        // Chain onto whatever else listens; the Ref keeps a destroyed AI out of the call.
        Ref<AIVehicle> self(this);
        auto previous = vc->onDriveModeChanged;
        vc->onDriveModeChanged = [self, previous](DriveMode m) {
            if (AIVehicle* ai = self.Get()) ai->OnModeChanged(m);
            if (previous) previous(m);
        };
        if (vc->driveMode() == DriveMode::Player) status = Status::Player;
    }
    // Spread the sphere casts of many cars over the steps (without drawing on the game's random numbers).
    senseTick_ = PerEngine<SenseStagger>::Get().next++ % kSenseEvery;
    senseMask_ = Physics::kDefaultRaycastLayers & ~RoadNode::LayerMask();
    obstacleDist_ = kInf;
}

void AIVehicle::Start() {
    VehicleController* vc = controller_.Get();
    if (!driver || !vc || vc->aiDriver || vc->driveMode() == DriveMode::Player) return;
    if (GameObject* d = Instantiate(driver)) vc->SeatAIDriver(*d);
}

void AIVehicle::OnModeChanged(DriveMode m) {
    if (m == DriveMode::Player) {
        status = Status::Player;
        ReleaseJunction();
    } else if (status == Status::Player) {
        status = Status::EmptyOff;  // the player got out: the car stays where it was left
    }
}

void AIVehicle::OnEnable() {
    VehicleController* vc = controller_.Get();
    if (vc && vc->driveMode() == DriveMode::Parked &&
        (status == Status::Driving || status == Status::Waiting) && currentWaypoint)
        vc->DriveByAI();
}

void AIVehicle::OnDisable() {
    ReleaseJunction();
    if (VehicleController* vc = controller_.Get(); vc && vc->driveMode() == DriveMode::AI) vc->Park();
    desired_ = 0;
}

void AIVehicle::OnDestroy() { ReleaseJunction(); }

void AIVehicle::DriveLanes(RoadNode& start, GameObject* chase) {
    BeginRoute(nullptr, start, chase, FlatDir(transform().forward(), vec3::forward));
}

void AIVehicle::DriveLanes(RoadNode& from, RoadNode& to, GameObject* chase) {
    BeginRoute(&from, to, chase, FlatDir(to.position() - from.position(), vec3::forward));
}

void AIVehicle::BeginRoute(RoadNode* from, RoadNode& to, GameObject* chase, const Vector3& heading) {
    ReleaseJunction();
    previousWaypoint = from;
    currentWaypoint = &to;
    target = chase;
    next_ = ChooseNext(to, from, heading);
    status = Status::Driving;
    stuckTime_ = reverseTime_ = 0;
    obstacleDist_ = kInf;
    if (VehicleController* vc = controller_.Get();
        vc && isActiveAndEnabled() && vc->driveMode() == DriveMode::Parked)
        vc->DriveByAI();
}

void AIVehicle::StopDriving() {
    status = Status::EmptyOff;
    ReleaseJunction();
    if (VehicleController* vc = controller_.Get(); vc && vc->driveMode() == DriveMode::AI) vc->Park();
}

void AIVehicle::ReleaseJunction() {
    if (RoadNode* j = heldJunction_.Get()) j->Release(*this);
    heldJunction_ = nullptr;
    junctionDenied_ = false;
}

void AIVehicle::MeasureBody() {
    measured_ = true;
    VehicleController* vc = controller_.Get();
    if (!vc) return;
    float zMin = kInf, zMax = -kInf;
    for (const VehicleWheel& w : vc->wheels) {
        zMin = std::min(zMin, w.mount.z);
        zMax = std::max(zMax, w.mount.z);
    }
    if (zMax > zMin) wheelBase_ = std::max(0.8f, zMax - zMin);
    // The front bumper: the furthest forward point of the solid colliders, in the root's frame.
    const Matrix4 toRoot = transform().worldToLocalMatrix();
    float front = -kInf;
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) {
        if (c->isTrigger()) continue;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            const Matrix4 m = toRoot * c->transform().localToWorldMatrix();
            const Vector3 h = box->size() * 0.5f;
            for (int i = 0; i < 8; ++i) {
                const Vector3 corner =
                    box->center() + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
                front = std::max(front, Vector3(m * Vector4(corner, 1.f)).z);
            }
        } else if (c->isInWorld()) {
            const Bounds b = c->bounds();
            front = std::max(front, transform().InverseTransformPoint(b.center).z + Magnitude(b.extents));
        }
    }
    if (front > -kInf) frontZ_ = front;
}

// ---- the step ----

void AIVehicle::FixedUpdate() {
    VehicleController* vc = controller_.Get();
    if (!vc) return;
    if (vc->driveMode() == DriveMode::Player) {
        status = Status::Player;
        ReleaseJunction();
        return;
    }
    if (status == Status::Player) status = Status::EmptyOff;
    if (status == Status::EmptyOff) {
        if (vc->driveMode() == DriveMode::AI) vc->Park();
        ReleaseJunction();
        desired_ = 0;
        return;
    }
    if (!currentWaypoint) {
        // The node went away under us: pick up the network again nearby, or park.
        if (RoadNode* n = RoadNode::Nearest(transform().position(), 80.f)) {
            Ref<GameObject> chase = target;
            DriveLanes(*n, chase.Get());
        } else {
            StopDriving();
            return;
        }
    }
    if (vc->driveMode() == DriveMode::Parked) vc->DriveByAI();
    if (vc->driveMode() != DriveMode::AI) return;  // a custom input source has the wheel
    if (!measured_) MeasureBody();
    Drive(Time::fixedDeltaTime());
}

AIVehicle::Path AIVehicle::BuildPath(const Vector3& pos) const {
    Path p;
    const RoadNode* cur = currentWaypoint.Get();
    const RoadNode* prev = previousWaypoint.Get();
    const RoadNode* nx = next_.Get();
    const Vector3 fwd = FlatDir(transform().forward(), vec3::forward);
    auto level = [&](Vector3 v) {
        v.y = pos.y;
        return v;
    };
    const Vector3 C = level(cur->position());
    const Vector3 P = prev ? level(prev->position()) : pos;
    p.d1 = FlatDir(C - P, fwd);
    const float o = cur->LaneOffset(lane);
    const Vector3 r1 = RightOf(p.d1);
    p.a = prev ? P + r1 * o : pos;
    if (nx) {
        const Vector3 N = level(nx->position());
        const Vector3 d2 = FlatDir(N - C, p.d1);
        const Vector3 r2 = RightOf(d2);
        const float dot = glm::dot(p.d1, d2);
        p.hasNext = true;
        if (dot < -0.95f) {
            // Turning back at a dead end: to the end of our lane, then across to the other one.
            p.uTurn = true;
            p.b = C + r1 * o;
        } else {
            // Where the two offset lanes cross: the inner corner of a right turn, the wide one of a left.
            p.b = C + (r1 + r2) * (o / (1.f + dot));
        }
        p.c = N + r2 * o;
        p.d2 = FlatDir(p.c - p.b, d2);
    } else {
        p.b = C + r1 * o;
        p.c = p.b;
        p.d2 = p.d1;
    }
    p.lenAB = glm::dot(p.b - p.a, p.d1);
    p.s = glm::dot(pos - p.a, p.d1);

    // Round the corner off: a sharp lane corner is tighter than a car can turn.
    p.turn = p.hasNext ? Angle(p.d1, p.d2) : 0.f;
    if (p.hasNext && !p.uTurn && p.turn > 2.f) {
        const float half = std::tan(p.turn * 0.5f / kRadToDeg);
        float radius = turnRadius * std::clamp(90.f / p.turn, 1.f, 5.f);
        float cut = radius * half;
        const float room = 0.45f * std::min(std::max(p.lenAB, 0.f), Distance(p.b, p.c));
        if (cut > room) {
            cut = room;
            radius = cut / half;
        }
        p.radius = radius;
        p.cut = cut;
        p.inward = glm::dot(p.d2, r1) > 0 ? r1 : -r1;
        p.arcCenter = p.b - p.d1 * cut + p.inward * radius;
    }
    return p;
}

Vector3 AIVehicle::Path::At(float t) const {
    if (!hasNext) return a + d1 * Clamp(t, 0.f, std::max(lenAB, 0.f));
    const float arcStart = lenAB - cut;
    if (t <= arcStart) return a + d1 * t;
    const float arcLen = radius * turn / kRadToDeg;
    if (radius > 0 && t <= arcStart + arcLen) {
        const float phi = (t - arcStart) / radius;
        return arcCenter + (-inward * std::cos(phi) + d1 * std::sin(phi)) * radius;
    }
    const Vector3 exit = b + d2 * cut;
    return exit + d2 * std::min(t - arcStart - arcLen, Distance(exit, c));
}

bool AIVehicle::Advance(Path& p, const Vector3& pos) {
    if (!p.hasNext) return false;
    const RoadNode* cur = currentWaypoint.Get();
    bool passed;
    if (!previousWaypoint) {
        // Started on the node itself (a police car, a race start): it counts as reached at once.
        Vector3 c = cur->position();
        c.y = pos.y;
        passed = Distance(pos, c) < cur->junctionRadius() + 2.f || glm::dot(pos - p.b, p.d1 + p.d2) > 0;
    } else if (p.uTurn) {
        passed = Distance(pos, p.b) < 4.f;
    } else {
        passed = glm::dot(pos - p.b, p.d1 + p.d2) > 0;  // beyond the bisector of the corner
    }
    if (!passed) return false;
    RoadNode* reached = currentWaypoint.Get();
    RoadNode* nx = next_.Get();
    previousWaypoint = reached;
    currentWaypoint = nx;
    next_ = ChooseNext(*nx, reached, p.d2);
    return true;
}

RoadNode* AIVehicle::ChooseNext(const RoadNode& at, const RoadNode* from, const Vector3& heading) const {
    std::vector<RoadNode*> ways;
    for (const Ref<RoadNode>& l : at.links)
        if (RoadNode* r = l.Get(); r && r != from && r->isActiveAndEnabled()) ways.push_back(r);
    if (ways.empty()) {
        // A two-way dead end turns back; the end of a one-way route is where the drive ends.
        if (from && at.LinksTo(*from) && from->isActiveAndEnabled()) return const_cast<RoadNode*>(from);
        return nullptr;
    }
    if (ways.size() == 1) return ways[0];
    if (const GameObject* t = target.Get()) {
        const Vector3 goalPos = t->transform().position();
        if (RoadNode* goal = RoadNode::Nearest(goalPos)) {
            if (goal != &at) {
                if (RoadNode* hop = RoadNode::NextHop(at, from, *goal);
                    hop && std::find(ways.begin(), ways.end(), hop) != ways.end())
                    return hop;
            }
            // Here already (or cut off): take the road that gets closest to the target.
            RoadNode* best = ways[0];
            for (RoadNode* w : ways)
                if (Distance(w->position(), goalPos) < Distance(best->position(), goalPos)) best = w;
            return best;
        }
    }
    // Wander: straight on is likelier than a turn.
    std::vector<float> weight;
    float total = 0;
    for (RoadNode* w : ways) {
        const float straight = glm::dot(FlatDir(w->position() - at.position(), heading), heading);
        weight.push_back(straight > 0.7f ? 2.5f : 1.f);
        total += weight.back();
    }
    float pick = Random::Range(0.f, total);
    for (size_t i = 0; i < ways.size(); ++i) {
        pick -= weight[i];
        if (pick <= 0) return ways[i];
    }
    return ways.back();
}

float AIVehicle::Lock(float v) const { return std::max(1.f, controller_->SteerLock(v)); }

void AIVehicle::Sense(const Path& p, const Vector3& pos, const Vector3& dir, float v) {
    VehicleController* vc = controller_.Get();
    const Vector3 origin = pos + vec3::up * sensorHeight + dir * (frontZ_ + sensorRadius + 0.15f);
    const float range = Clamp(6.f + std::abs(v) * 1.8f, 8.f, 40.f);
    RaycastHit hit;
    obstacleDist_ = kInf;
    obstacleSpeed_ = 0;
    if (!Physics::SphereCast(origin, sensorRadius, dir, hit, range, senseMask_,
                             QueryTriggerInteraction::Ignore))
        return;
    if (hit.rigidbody && hit.rigidbody == vc->body()) return;
    // Only what moves or can be hurt counts; kerbs and walls are the lanes' business.
    if (!hit.rigidbody && !(hit.collider && IsTrafficTag(hit.collider->gameObject()))) return;
    // The cast cuts corners: a car waiting at the side of a junction is not in our way unless it stands
    // on the lanes we are about to drive.
    const Vector3 at = Flat(hit.point);
    const float from = std::max(p.s, 0.f);
    float off = kInf;
    for (float t = from; t <= from + frontZ_ + hit.distance + 3.f && off > kPathHalfWidth; t += 1.f)
        off = std::min(off, Distance(at, Flat(p.At(t))));
    if (off > kPathHalfWidth) return;
    obstacleDist_ = hit.distance;
    if (hit.rigidbody) obstacleSpeed_ = glm::dot(hit.rigidbody->velocity(), dir);
}

bool AIVehicle::ClearBehind(const Vector3& pos, const Vector3& fwd) const {
    // Backing out of a jam must not back into the car queued behind.
    const Vector3 origin = pos + vec3::up * sensorHeight - fwd * (frontZ_ + sensorRadius + 0.15f);
    RaycastHit hit;
    if (!Physics::SphereCast(origin, sensorRadius, -fwd, hit, 5.f, senseMask_,
                             QueryTriggerInteraction::Ignore))
        return true;
    const VehicleController* vc = controller_.Get();
    return hit.rigidbody == vc->body() ||
           (!hit.rigidbody && !(hit.collider && IsTrafficTag(hit.collider->gameObject())));
}

float AIVehicle::JunctionLimit(const Path& p, const Vector3& pos, float v) {
    junctionDenied_ = false;
    RoadNode* j = currentWaypoint.Get();
    if (RoadNode* held = heldJunction_.Get(); held && held != j) {
        Vector3 c = held->position();
        c.y = pos.y;
        if (Distance(pos, c) > held->junctionRadius() + 4.f) {
            held->Release(*this);
            heldJunction_ = nullptr;
        }
    }
    if (!obeyJunctions || !p.hasNext || j->links.size() <= 2) return kInf;
    Vector3 c = j->position();
    c.y = pos.y;
    const float along = glm::dot(c - pos, p.d1);
    const float jr = j->junctionRadius();
    const float ask = jr + 6.f + v * v / (2.f * deceleration);
    if (along > ask || along < -jr) return kInf;
    const bool firstAsk = askedJunction_.Get() != j;
    askedJunction_ = j;
    if (heldJunction_.Get() == j || j->Reserve(*this, previousWaypoint.Get())) {
        if (RoadNode* held = heldJunction_.Get(); held && held != j) held->Release(*this);
        heldJunction_ = j;
        return kInf;
    }
    const float stop = along - jr - 1.5f;
    // Put down inside the junction (a fresh spawn): clear it rather than stop in it. A car that has been
    // waiting and crept over the line stays put.
    if (firstAsk && stop < -0.5f) return kInf;
    junctionDenied_ = true;
    return std::sqrt(2.f * deceleration * std::max(0.f, stop));
}

void AIVehicle::Drive(float dt) {
    VehicleController* vc = controller_.Get();
    Rigidbody* rb = vc->body();
    if (!rb) return;
    const Vector3 pos = transform().position();
    const Quaternion rot = transform().rotation();
    const Vector3 fwd = FlatDir(rot * vec3::forward, vec3::forward);
    const float v = vc->forwardSpeed();

    // 1. Where on the route: move on past corners, find the way again when thrown off it.
    Path p = BuildPath(pos);
    for (int i = 0; i < 2 && currentWaypoint && next_ && Advance(p, pos); ++i) p = BuildPath(pos);
    if (!currentWaypoint) return;
    const float lateral = std::abs(glm::dot(pos - p.a, RightOf(p.d1)));
    if (previousWaypoint && (lateral > kLostDistance || p.s < -kLostDistance)) {
        if (RoadNode* n = RoadNode::Nearest(pos)) {
            Ref<GameObject> chase = target;
            DriveLanes(*n, chase.Get());
            p = BuildPath(pos);
        }
    }

    // 2. The point to steer at, a speed-dependent distance ahead along the lanes.
    const float look = Clamp(5.f + 0.45f * std::abs(v), 5.f, 16.f);
    steerPoint_ = p.At(std::max(p.s, 0.f) + look);

    // 3. The speed: cruise, slowed for the corner, the end of the route, the junction, what is ahead
    // and the target.
    float desired = std::max(0.f, speed);
    const float toCorner = p.lenAB - p.s;
    if (p.hasNext) {
        if (p.uTurn || p.radius > 0) {
            const float vt = p.uTurn ? 3.f : std::sqrt(lateralAccel * p.radius);
            const float toArc = toCorner - p.cut - 2.f;
            desired = std::min(desired, std::sqrt(vt * vt + 2.f * deceleration * std::max(0.f, toArc)));
        }
    } else {
        desired = std::min(desired, std::sqrt(2.f * deceleration * std::max(0.f, toCorner - 0.5f)));
    }
    desired = std::min(desired, JunctionLimit(p, pos, v));

    const Vector3 lookDir = FlatDir(steerPoint_ - pos, fwd);
    if (++senseTick_ >= kSenseEvery) {
        senseTick_ = 0;
        Sense(p, pos, lookDir, v);
    } else if (std::isfinite(obstacleDist_)) {
        obstacleDist_ -= (v - obstacleSpeed_) * dt;
    }
    if (std::isfinite(obstacleDist_)) {
        const float gap = obstacleDist_ - followGap;
        const float vo = std::max(0.f, obstacleSpeed_);
        desired = std::min(desired, gap <= 0 ? 0.f : std::sqrt(vo * vo + 2.f * deceleration * gap));
    }
    if (const GameObject* tgt = target.Get()) {
        const float d = Magnitude(Flat(tgt->transform().position() - pos));
        desired =
            std::min(desired, d <= stopDistance ? 0.f : std::sqrt(2.f * deceleration * (d - stopDistance)));
    }

    // 4. Steering: pure pursuit of the steer point with the lock the controller allows at this speed,
    // seen from where the car will be when the wheels have turned (they lag the request).
    const Vector3 ahead = pos + Flat(rb->velocity()) * 0.15f;
    const Vector3 local = glm::inverse(rot) * (steerPoint_ - ahead);
    const float dist = std::max(1.f, std::hypot(local.x, local.z));
    const float alpha = std::atan2(local.x, local.z);
    float steer = 0;
    if (std::abs(alpha) > 1.5708f) {
        steer = alpha > 0 ? 1.f : -1.f;  // behind us: full lock round
    } else if (dist > 1.5f || p.hasNext) {
        const float curvature = 2.f * std::sin(alpha) / dist;
        const float wheel = std::atan(wheelBase_ * curvature) * kRadToDeg;
        steer = Clamp(wheel / Lock(v), -1.f, 1.f);
        // No faster than the turn it is making allows.
        if (std::abs(curvature) > 1e-3f)
            desired = std::min(desired, std::sqrt(lateralAccel / std::abs(curvature)));
    }
    desired_ = desired;
    status = desired < 0.5f && std::abs(v) < 1.f ? Status::Waiting : Status::Driving;

    // 5. Pedals, with a way out when it is stuck against something the sensor does not count.
    VehicleInput in;
    in.steerAmount = steer;
    if (reverseTime_ > 0) {
        reverseTime_ -= dt;
        in.accelBack = 0.7f;
        in.steerAmount = reverseSteer_;
        vc->SetAIInput(in);
        return;
    }
    stuckTime_ = desired > 2.f && std::abs(v) < 0.4f ? stuckTime_ + dt : 0.f;
    if (stuckTime_ > 3.f) {
        stuckTime_ = 0;
        if (ClearBehind(pos, fwd)) {
            reverseTime_ = 1.5f;
            reverseSteer_ = -steer;
        }
    }
    const float err = desired - v;
    if (desired < 0.3f && v < 1.f) {
        in.brake = true;  // hold still
    } else if (err > 0) {
        in.accelFwd = Clamp(0.2f + err * 0.4f, 0.f, 1.f);
    } else if (err < -0.3f && v > 0.5f) {
        in.accelBack = Clamp(-err * 0.35f, 0.1f, 1.f);
    }
    vc->SetAIInput(in);
}

}  // namespace sky::kit
