#pragma once
// The pedestrian control: the walking, dying and being run over of a character on the streets.
//
// A live pedestrian wanders the pavements: it walks to a random pavement point nearby on the navmesh
// (its NavMeshAgent plans the way, updatePosition off), mostly on its own block, pauses a little, and
// picks the next; about to step off the pavement with a vehicle coming, it waits at the kerb for a gap.
// The body follows the agent: a character with an enabled ThirdPersonCharacter is steered through
// Move; any other body (the pedestrians of PedestrianTemplate, whose motor is off to save its ground
// probes) is a dynamic body without gravity whose velocity tracks the agent. Pushed away from its agent (a
// car bumping it, a fight), the agent is put back at the body. Every frame it raises PedestrianEvents::frame.
// With `wander` off (a policeman) it leaves the agent's destination to others and only moves the body.
//
// PedestrianDeath() is the death the game's damage component hands a body to: PedestrianEvents::died
// (the game's counters and cash pick-up), then the body stops navigating, the animator gets "Die", one
// of `deathSounds` plays when SoundSwitches::SoundOn(), the body becomes a non-colliding kinematic body 4 s
// later and is removed 10 s after death.
//
// Run over: a collision with a collider tagged "Vehicle" whose rigid body moves faster than
// `runOverSpeed` (10 m/s) raises PedestrianEvents::runOver, then the body dies at once: kinematic, its
// collider a trigger, "Die", the death sound, thrown a few metres along the vehicle's way, removed 10 s
// later. At 10 m/s or less nothing happens. Either death happens once.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"

namespace sky {
class Animator;
class CapsuleCollider;
class Collider;
class NavMeshAgent;
class Rigidbody;
enum class ObstacleAvoidance;
}  // namespace sky

namespace sky::kit {

class CharacterRig;
class PavementMap;
class ThirdPersonCharacter;

class PedestrianControl : public Behaviour {
public:
    // Where to wander; without it destinations are random navmesh points nearby.
    std::shared_ptr<const PavementMap> pavements;
    bool wander = true;
    float walkSpeed = 1.8f;     // m/s
    float wanderRadius = 45.f;  // m: the next destination lies this far at most
    float minWalk = 12.f;       // m: and at least this far
    float maxPause = 3.f;       // s of standing about between walks
    // The share of walks that may lead across a road; the others keep to the ring of pavement round
    // its own block (short ways, and fewer people bunched at the crossings).
    float crossChance = 0.3f;
    float runOverSpeed = 10.f;  // m/s a vehicle must exceed to kill
    float limpDelay = 4.f;      // s after death until the body turns non-colliding and kinematic
    float removeDelay = 10.f;   // s after death until the body is removed
    // The navmesh areas its ways may cross (a NavAreaMask: bit i for area i), given to its agent at
    // Awake; the scene leaves the roads out so people cross only at the crossings.
    uint16_t walkAreas = 0xffff;
    // Played one at random on death; the built-in "death" clip when left empty at Awake.
    std::vector<AudioClipPtr> deathSounds;

    // Die: see the header comment. Harmless on a body that is already dead.
    void PedestrianDeath();
    // Return true once dead (either way).
    bool isDead() const { return dead_; }
    bool wasRunOver() const { return runOver_; }
    // Return true while it walks towards a destination (not pausing, not dead).
    bool isWalking() const { return walking_; }
    // Return the point it walks to.
    Vector3 destination() const { return destination_; }
    // Send it to a new random destination now (also after a move by the spawner).
    void PickDestination();
    // Walk to `p` (snapped to the navmesh), minding the traffic at kerbs. False when it cannot go there.
    bool WalkTo(const Vector3& p);
    // Put the body at `p` (on the mesh) with its agent, still and alive, and send it on.
    void Relocate(const Vector3& p);
    // Whether anyone can see it (the spawner tells, each frame): unseen, its rig stops animating and its
    // agent steers round others with Low care at most, a fraction of the cost of its own.
    void SetInSight(bool seen);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& c) override;

private:
    // Return true while it waits at a kerb for the traffic (its agent held).
    bool WatchTheKerb(NavMeshAgent& a, float dt);
    bool TrafficComing(const Vector3& pos) const;
    void StopNavigating();
    void PlayDeathSound();
    void ResyncAgent(const Vector3& at);
    Routine Limp();
    Routine Fling(Vector3 velocity);
    void TipModel(float dt);

    Ref<NavMeshAgent> agent_;
    Ref<Animator> anim_;
    Ref<Rigidbody> rb_;
    Ref<Collider> collider_;
    Ref<ThirdPersonCharacter> motor_;
    Ref<GameObject> model_;  // tipped by hand when no rig does it
    Ref<CharacterRig> rig_;
    ObstacleAvoidance avoidance_{};  // its agent's own, given back in sight
    Vector3 destination_{0, 0, 0};
    Vector3 commanded_{0, 0, 0};  // body velocity asked for in the last step
    float pause_ = 0;
    float kerbWait_ = -1;  // s waited at a kerb, -1 when not waiting
    float kerbCheck_ = 0;
    float tip_ = -1;  // 0..1 while the model tips over by hand, -1 when not
    Vector3 tipAxis_{1, 0, 0};
    bool walking_ = false;
    bool dead_ = false, runOver_ = false;
};

}  // namespace sky::kit
