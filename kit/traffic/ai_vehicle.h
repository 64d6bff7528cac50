#pragma once
// The self-driving of a vehicle: follows the road nodes on the right-hand lane, picks a way on at every
// junction, waits its turn at busy junctions, slows behind whatever is ahead (a sphere cast along its
// path), and, given a target, takes the shortest way there and stops when close.
//
// It sits on the vehicle root next to its VehicleController and drives it through SetAIInput every
// physics step. While the player drives the vehicle, `status` reads Player and the AI keeps its hands off;
// when the player leaves it the status becomes EmptyOff (an abandoned car stays parked).
//
// Enabling and disabling the component turns the AI driving on and off: disabled, it parks the vehicle.
// Game code may also write `status` and `speed` directly: EmptyOff parks, speed 0 brakes to a stop.
#include <cstdint>

#include "engine/core/engine.h"
#include "kit/traffic/road_node.h"
#include "kit/vehicles/vehicle_input.h"

namespace sky::kit {

class VehicleController;

class AIVehicle : public Behaviour {
public:
    enum class Status : int32_t {
        EmptyOff = 0,  // nobody drives: parked
        Driving = 1,   // following the lanes
        Waiting = 2,   // driving, but held up (a car ahead, a junction, the end of the route, the target)
        Player = 3,    // the player drives it
    };

    Status status = Status::EmptyOff;
    // Cruising speed, m/s; 0 brakes to a stop and holds it there.
    float speed = 12;
    // Chased object: junction choices lead to it and the vehicle stops within `stopDistance` of it.
    Ref<GameObject> target;
    // The node the vehicle drives towards, and the one it came from (none right after DriveLanes(node)).
    Ref<RoadNode> currentWaypoint;
    Ref<RoadNode> previousWaypoint;
    // Lane counted from the centre line (0 = the inner lane).
    int lane = 0;
    float stopDistance = 12;    // m from the target
    bool obeyJunctions = true;  // wait for a free junction (police on a call do not)

    // Tuning.
    float turnRadius = 8;      // m of the arc it drives round a right-angle corner (wider for gentle bends)
    float lateralAccel = 5;    // m/s^2 it allows in a turn: sets the cornering speed
    float deceleration = 5;    // m/s^2 it plans its braking with
    float followGap = 3.5f;    // m kept to what is ahead
    float sensorRadius = 1.f;  // of the sphere cast: a little wider than the car
    float sensorHeight = 1.f;  // above the vehicle's origin (the ground)
    // A figure seated at Start as the vehicle's driver (when set and nobody sits there yet); the vehicle
    // kit throws it out when the player takes the vehicle over.
    Template driver;

    // Drive the lanes from `start` (its current waypoint), chasing `chase` when given. Status Driving.
    void DriveLanes(RoadNode& start, GameObject* chase = nullptr);
    // Drive the lanes of the road from `from` to `to` (a vehicle placed on that road). Status Driving.
    void DriveLanes(RoadNode& from, RoadNode& to, GameObject* chase = nullptr);
    // Stop driving: status EmptyOff, vehicle parked.
    void StopDriving();

    // Return the node after the current waypoint (the way chosen at the coming junction), or nullptr.
    RoadNode* nextWaypoint() const { return next_.Get(); }
    VehicleController* controller() const { return controller_.Get(); }
    // State of the last physics step: the speed it aimed for (m/s), the point it steered at, and the
    // distance to what it is slowing for ahead (infinity when the way is clear).
    float desiredSpeed() const { return desired_; }
    Vector3 steerPoint() const { return steerPoint_; }
    float obstacleDistance() const { return obstacleDist_; }
    // Return true while it waits for a junction.
    bool waitingForJunction() const { return junctionDenied_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    // The lanes round the current waypoint: a straight leg a-b, an arc round the corner b, a leg on to c.
    struct Path {
        Vector3 a, b, c;   // lane start, corner at the current waypoint, lane point past it
        Vector3 d1, d2;    // directions of the two legs
        float lenAB = 0;   // along d1
        float s = 0;       // the vehicle's progress from a along d1
        float turn = 0;    // degrees between the legs
        float radius = 0;  // of the arc (0: a sharp corner)
        float cut = 0;     // the arc starts this far before b and ends this far after it
        Vector3 arcCenter{0, 0, 0},
            inward{0, 0, 0};  // centre, and the unit vector from the arc's start to it
        bool hasNext = false;
        bool uTurn = false;
        // Return the point `t` metres along the path from a.
        Vector3 At(float t) const;
    };

    void BeginRoute(RoadNode* from, RoadNode& to, GameObject* chase, const Vector3& heading);
    void Drive(float dt);
    bool Advance(Path& p, const Vector3& pos);
    Path BuildPath(const Vector3& pos) const;
    RoadNode* ChooseNext(const RoadNode& at, const RoadNode* from, const Vector3& heading) const;
    void Sense(const Path& p, const Vector3& pos, const Vector3& dir, float v);
    bool ClearBehind(const Vector3& pos, const Vector3& fwd) const;
    float JunctionLimit(const Path& p, const Vector3& pos, float v);
    void ReleaseJunction();
    void OnModeChanged(DriveMode m);
    void MeasureBody();
    float Lock(float v) const;

    Ref<VehicleController> controller_;
    Ref<RoadNode> next_;
    Ref<RoadNode> heldJunction_;
    Ref<RoadNode> askedJunction_;  // the junction last asked for
    float frontZ_ = 2.2f;          // bumper ahead of the origin, m
    float wheelBase_ = 2.6f;       // m
    float desired_ = 0;
    Vector3 steerPoint_{0, 0, 0};
    float obstacleDist_ = 0;
    float obstacleSpeed_ = 0;
    float stuckTime_ = 0;
    float reverseTime_ = 0;
    float reverseSteer_ = 0;
    int senseTick_ = 0;
    uint32_t senseMask_ = 0;
    bool junctionDenied_ = false;
    bool measured_ = false;
};

}  // namespace sky::kit
