#pragma once
// A character that walks the navmesh as a member of the scene's crowd: it follows a path to its
// destination, steers around other agents, and moves and turns its transform.
//
// Enabling the component adds it to the crowd at the mesh point nearest its transform; disabling
// removes it (and forgets its path). Field changes apply from the next crowd step.
#include "engine/core/object.h"
#include "engine/nav/nav_mesh.h"

namespace sky {

enum class ObstacleAvoidance { None, Low, Medium, Good, High };

class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;          // top speed, m/s
    float acceleration = 8.f;    // m/s²; also how hard it brakes
    float angularSpeed = 120.f;  // degrees per second of turning towards its velocity
    float radius = 0.5f;         // metres; what other agents keep clear of
    float height = 2.f;
    float stoppingDistance = 0;  // metres from the end of the path where it counts as arrived and stops
    float baseOffset = 0;        // height of the transform above the mesh surface
    bool autoBraking = true;     // slow down so it stops at the stopping distance rather than overshoot
    bool updatePosition = true;  // move the transform to the simulated position
    bool updateRotation = true;  // turn the transform towards the velocity
    ObstacleAvoidance obstacleAvoidance = ObstacleAvoidance::High;
    // The areas its paths may cross (NavAreaBit of each). Placed off them (pushed onto a road it may not
    // cross), it steps back onto the nearest within about two radii, else waits there until moved.
    NavAreaMask areaMask = kNavAllAreas;

    // Head for the mesh point nearest `target`. Returns false when the agent is not on a navmesh (or not
    // enabled) or nothing of the mesh lies near the target.
    bool SetDestination(const Vector3& target);
    // Return the point it heads for (on the mesh), or its own position when it has none.
    Vector3 destination() const;
    // Stop moving along the path (braking at `acceleration`) and keep the path; false resumes.
    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped) { stopped_ = stopped; }
    // Forget the destination and the path.
    void ResetPath();
    // Move at once to the mesh point nearest `position`, forgetting the path. Returns false (and stays)
    // when no mesh lies near it.
    bool Warp(const Vector3& position);

    // Return true while a path to the destination is being searched.
    bool pathPending() const;
    // Return true once a path exists (complete or partial) and until ResetPath or Warp.
    bool hasPath() const;
    NavMeshPathStatus pathStatus() const;
    // Return the path distance left to the end of the path; 0 without a path, infinity while pending.
    float remainingDistance() const;
    // Return true when it stands within the stopping distance of the end of its path.
    bool hasArrived() const { return arrived_; }
    // Fill `path` with the corners from the agent to the end of its path. Returns false without a path.
    bool GetPath(NavMeshPath& path) const;

    // Return the actual and the wanted velocity, m/s.
    Vector3 velocity() const;
    Vector3 desiredVelocity() const;
    // Return the simulated position (the transform follows it when updatePosition is on).
    Vector3 nextPosition() const;
    // Return true while it is placed on a navmesh.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    struct Pushed {
        float maxSpeed = -1, acceleration = -1, radius = -1, height = -1;
        int avoidance = -1;
        unsigned char flags = 0;
        NavAreaMask areaMask = kNavAllAreas;
    };

    int crowdIndex_ = -1;
    Vector3 destination_{0, 0, 0};
    Vector3 lastWritten_{0, 0, 0};  // where we last put the transform, to notice outside moves
    Vector3 lastTry_{1e30f, 0, 0};  // where placement last failed, to retry only after a move
    float brakeSpeed_ = 1e30f;      // speed cap that lets it stop in time
    Pushed pushed_;
    bool hasDestination_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    bool offMeshLogged_ = false;
    bool wasUpdatingPosition_ = true;
};

}  // namespace sky
