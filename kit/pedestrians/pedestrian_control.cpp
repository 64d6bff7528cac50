#include "kit/pedestrians/pedestrian_control.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "kit/character/character_rig.h"
#include "kit/character/third_person_character.h"
#include "kit/core/sound_switches.h"
#include "kit/pedestrians/pavement_map.h"
#include "kit/pedestrians/pedestrian_events.h"

namespace sky::kit {
namespace {

constexpr float kResyncDistance = 2.f;    // m between body and agent before the agent is put back
constexpr float kFollowGain = 4.f;        // 1/s: how hard the body closes the gap to its agent
constexpr float kTurnRate = 360.f;        // deg/s the body turns towards where it walks
constexpr float kRigWalkSpeed = 2.f;      // m/s the rig's walk cycle ("Forward" 0.5) is made for
constexpr float kStuckTime = 6.f;         // s without progress before it gives up on a destination
constexpr float kTipTime = 0.6f;          // s the hand-made fall takes
constexpr float kKerbCheckEvery = 0.25f;  // s between looks at the traffic while at a kerb
constexpr float kKerbLook = 1.5f;         // m ahead that tells a step off the pavement
constexpr float kKerbPatience = 10.f;     // s at most waiting at one kerb
constexpr float kTrafficLook = 70.f;      // m around that are looked at for vehicles
constexpr float kCrossMargin = 3.f;       // m past a vehicle's line of travel that a crossing must reach

}  // namespace

void PedestrianControl::Awake() {
    agent_ = GetComponent<NavMeshAgent>();
    if (NavMeshAgent* a = agent_.Get()) {
        // The body moves itself after the agent; the agent only plans and steers.
        a->updatePosition = false;
        a->updateRotation = false;
        a->areaMask = walkAreas;
        avoidance_ = a->obstacleAvoidance;
    }
    anim_ = gameObject().GetComponentInChildren<Animator>(true);
    rb_ = GetComponent<Rigidbody>();
    for (Collider* c : gameObject().GetComponents<Collider>())
        if (!c->isTrigger()) {
            collider_ = c;
            break;
        }
    motor_ = GetComponent<ThirdPersonCharacter>();
    rig_ = gameObject().GetComponentInChildren<CharacterRig>(true);
    if (Transform* m = transform().Find("Model")) model_ = &m->gameObject();
    if (deathSounds.empty())
        if (AudioClipPtr clip = AudioClips::Get("death")) deathSounds.push_back(clip);
    ThirdPersonCharacter* motor = motor_.Get();
    if (Rigidbody* rb = rb_.Get(); rb && !(motor && motor->enabled())) rb->SetUseGravity(false);
}

void PedestrianControl::OnEnable() {
    // People do not all set off in the same frame.
    pause_ = Random::Range(0.f, maxPause);
}

// ---- walking ----

void PedestrianControl::PickDestination() {
    NavMeshAgent* a = agent_.Get();
    if (dead_ || !a || !a->isActiveAndEnabled()) return;
    const Vector3 here = transform().position();
    Vector3 p;
    bool found = false;
    if (pavements) {
        found =
            Random::value() >= crossChance && pavements->RandomPointOnBlock(here, minWalk, wanderRadius, p);
        found = found || pavements->RandomPoint(here, minWalk, wanderRadius, p);
    }
    if (!found) {
        if (NavMesh* mesh = NavigationSystem::Get().navMesh()) {
            const float angle = Random::Range(0.f, 6.2831853f);
            const float dist = Random::Range(minWalk, std::max(minWalk, wanderRadius));
            NavMeshHit hit;
            if (mesh->SamplePosition(here + Vector3(std::cos(angle), 0, std::sin(angle)) * dist, 4.f, hit)) {
                p = hit.position;
                found = true;
            }
        }
    }
    if (!found || !WalkTo(p)) pause_ = 1.f;
}

bool PedestrianControl::WalkTo(const Vector3& p) {
    NavMeshAgent* a = agent_.Get();
    if (dead_ || !a || !a->isActiveAndEnabled()) return false;
    a->speed = walkSpeed;
    walking_ = a->SetDestination(p);
    if (walking_) destination_ = p;
    pause_ = kStuckTime;  // while walking, the pause counts down as the stuck timer
    return walking_;
}

void PedestrianControl::Relocate(const Vector3& p) {
    if (dead_) return;
    transform().SetPosition(p);
    if (Rigidbody* rb = rb_.Get(); rb && !rb->isKinematic()) {
        rb->SetVelocity(vec3::zero);
        rb->SetAngularVelocity(vec3::zero);
    }
    commanded_ = vec3::zero;
    NavMeshAgent* a = agent_.Get();
    if (a && kerbWait_ >= 0) a->SetStopped(false);
    kerbWait_ = -1;
    if (a && a->isActiveAndEnabled()) a->Warp(p);
    walking_ = false;
    if (wander) PickDestination();
}

void PedestrianControl::ResyncAgent(const Vector3& at) {
    NavMeshAgent* a = agent_.Get();
    if (!a) return;
    const bool had = a->hasPath() || a->pathPending();
    const Vector3 dest = a->destination();
    if (!a->Warp(at)) return;
    if (had) a->SetDestination(dest);
}

void PedestrianControl::SetInSight(bool seen) {
    if (dead_) return;  // its fall plays whoever looks
    if (CharacterRig* rig = rig_.Get(); rig && rig->enabled() != seen) rig->SetEnabled(seen);
    // Unseen, nobody notices a coarser dodge; the finer sampling is most of the crowd's steering cost.
    if (NavMeshAgent* a = agent_.Get())
        a->obstacleAvoidance = seen ? avoidance_ : std::min(avoidance_, ObstacleAvoidance::Low);
}

void PedestrianControl::Update() {
    if (dead_) {
        if (tip_ >= 0) TipModel(Time::deltaTime());
        return;
    }
    if (Event<GameObject&>& frame = PedestrianEvents::Get().frame; frame.SubscriberCount() > 0) {
        frame.Invoke(gameObject());
        if (dead_ || gameObject().isDestroying()) return;
    }
    NavMeshAgent* a = agent_.Get();
    const float dt = Time::deltaTime();
    // A stopped agent is held by someone else (a stunning blow): neither give up nor set off.
    if (a && a->isActiveAndEnabled() && (kerbWait_ >= 0 || !a->isStopped())) {
        if (walking_ && pavements && WatchTheKerb(*a, dt)) {
            // Waiting for a gap in the traffic.
        } else if (walking_) {
            pause_ -= dt;
            const bool lost = !a->pathPending() && !a->hasPath();
            if (a->hasArrived() || lost || pause_ <= 0) {
                walking_ = false;
                pause_ = Random::Range(0.f, maxPause);
            } else if (Magnitude(Flat(a->velocity())) > 0.3f) {
                pause_ = kStuckTime;  // making progress
            }
        } else if (wander && (pause_ -= dt) <= 0) {
            PickDestination();
        }
    }
    ThirdPersonCharacter* motor = motor_.Get();
    if (Animator* an = anim_.Get(); an && !(motor && motor->enabled())) {
        const Rigidbody* rb = rb_.Get();
        const float s = rb ? Magnitude(Flat(rb->velocity())) : (a ? Magnitude(Flat(a->velocity())) : 0.f);
        an->SetFloat("Forward", std::min(1.f, 0.5f * s / kRigWalkSpeed));
        an->SetBool("OnGround", true);
    }
}

void PedestrianControl::FixedUpdate() {
    if (dead_) return;
    NavMeshAgent* a = agent_.Get();
    Rigidbody* rb = rb_.Get();
    if (!a || !rb || !rb->isInWorld() || rb->isKinematic() || !a->isActiveAndEnabled() || !a->isOnNavMesh())
        return;
    const float dt = Time::fixedDeltaTime();
    const Vector3 pos = rb->position();
    const Vector3 target = a->nextPosition();
    const Vector3 gap = target - pos;
    if (Magnitude(Flat(gap)) > kResyncDistance) {
        ResyncAgent(pos);
        return;
    }

    if (ThirdPersonCharacter* motor = motor_.Get(); motor && motor->enabled()) {
        // A full character: steer its motor the way the agent wants to go.
        const Vector3 want = Flat(a->desiredVelocity()) + Flat(gap) * kFollowGain * 0.5f;
        const float speed = Magnitude(want);
        const bool run = speed > motor->walkSpeed * 1.15f;
        const float top = run ? motor->runSpeed : motor->walkSpeed;
        motor->Move(speed > 0.05f ? want / speed * std::min(1.f, speed / std::max(top, 0.1f)) : vec3::zero,
                    run, false);
        return;
    }

    // A light body: its velocity tracks the agent, its height the mesh under the agent.
    Vector3 v = Flat(a->velocity()) + Flat(gap) * kFollowGain;
    const float cap = std::clamp(a->speed * 1.5f, 3.f, 15.f);
    const float s = Magnitude(v);
    if (s > cap) v *= cap / s;
    v.y = Clamp(gap.y * 8.f, -4.f, 4.f);
    commanded_ = v;
    if (Magnitude(v) < 0.01f && rb->IsSleeping()) return;  // standing about: let the body sleep
    rb->SetVelocity(v);

    const Vector3 heading = Flat(a->velocity());
    if (Magnitude(heading) > 0.2f) {
        const Quaternion want = LookRotation(Normalized(heading), vec3::up);
        rb->MoveRotation(RotateTowards(rb->rotation(), want, kTurnRate * dt));
    }
    if (rb->angularVelocity() != vec3::zero) rb->SetAngularVelocity(vec3::zero);
}

bool PedestrianControl::WatchTheKerb(NavMeshAgent& a, float dt) {
    if (kerbWait_ >= 0) kerbWait_ += dt;
    if ((kerbCheck_ -= dt) > 0) return kerbWait_ >= 0;
    kerbCheck_ = kKerbCheckEvery;
    const Vector3 pos = transform().position();
    if (kerbWait_ >= 0) {
        // Cross once the way is clear, or give up on this side of the road after a long wait.
        if (kerbWait_ > kKerbPatience) {
            kerbWait_ = -1;
            a.SetStopped(false);
            walking_ = false;
            pause_ = Random::Range(0.f, maxPause);
            return true;
        }
        if (TrafficComing(pos)) return true;
        kerbWait_ = -1;
        a.SetStopped(false);
        return false;
    }
    const Vector3 dir = Flat(a.desiredVelocity());
    if (Magnitude(dir) < 0.2f) return false;
    const Vector3 step = pos + Normalized(dir) * kKerbLook;
    // Only a step over the kerb needs a look at the traffic (TrafficComing searches far round), not
    // one in from the pavement towards the buildings.
    if (!pavements->Contains(pos) || pavements->OnBlock(step) || !TrafficComing(pos)) return false;
    kerbWait_ = 0;
    a.SetStopped(true);
    return true;
}

bool PedestrianControl::TrafficComing(const Vector3& pos) const {
    for (Collider* c : Physics::OverlapSphere(pos + vec3::up, kTrafficLook, Physics::kDefaultRaycastLayers,
                                              QueryTriggerInteraction::Ignore)) {
        const Rigidbody* body = c->attachedRigidbody();
        if (!body || body == rb_.Get() || !c->CompareTag("Vehicle")) continue;
        const Vector3 v = Flat(body->velocity());
        const float speed = Magnitude(v);
        if (speed < 1.5f) continue;
        const Vector3 rel = Flat(pos - body->position());
        const Vector3 heading = v / speed;
        const float ahead = glm::dot(rel, heading);
        const float aside = Magnitude(rel - heading * ahead);
        // Too close when it gets here before we are across its path (and a little past it).
        const float across = (aside + kCrossMargin) / std::max(walkSpeed, 0.5f) + 1.f;
        if (ahead > -3.f && ahead / speed < across && aside < 12.f) return true;
    }
    return false;
}

// ---- death ----

void PedestrianControl::StopNavigating() {
    walking_ = false;
    kerbWait_ = -1;
    // A rig switched off while nobody looked must play the fall.
    if (CharacterRig* rig = rig_.Get()) rig->SetEnabled(true);
    if (NavMeshAgent* a = agent_.Get()) {
        a->SetStopped(true);
        a->ResetPath();
        a->SetEnabled(false);
    }
    if (ThirdPersonCharacter* motor = motor_.Get(); motor && motor->enabled()) {
        motor->Move(vec3::zero, false, false);
        motor->SetEnabled(false);
    }
    if (Rigidbody* rb = rb_.Get(); rb && rb->isInWorld() && !rb->isKinematic()) {
        rb->SetVelocity(vec3::zero);
        rb->SetAngularVelocity(vec3::zero);
        rb->SetDrag(4.f);  // a shove makes it stagger, not glide
    }
    commanded_ = vec3::zero;
}

void PedestrianControl::PlayDeathSound() {
    if (!SoundSwitches::Get().SoundOn() || deathSounds.empty()) return;
    const AudioClipPtr& clip =
        deathSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(deathSounds.size())))];
    if (!clip) return;
    AudioSource* src = GetComponent<AudioSource>();
    if (!src) {
        src = gameObject().AddComponent<AudioSource>();
        src->playOnAwake = false;
        src->spatialBlend = 1.f;
        src->minDistance = 3.f;
        src->maxDistance = 60.f;
    }
    src->pitch = Random::Range(0.9f, 1.15f);
    src->PlayOneShot(clip);
}

void PedestrianControl::PedestrianDeath() {
    if (dead_) return;
    dead_ = true;
    PedestrianEvents::Get().died.Invoke(gameObject());
    StopNavigating();
    if (Animator* an = anim_.Get()) an->SetTrigger("Die");
    PlayDeathSound();
    if (!rig_ && model_) tip_ = 0;
    if (gameObject().activeInHierarchy()) StartRoutine(Limp());
    Destroy(gameObject(), removeDelay);
}

Routine PedestrianControl::Limp() {
    co_await Wait(limpDelay);
    if (Rigidbody* rb = rb_.Get()) rb->SetIsKinematic(true);
    for (Collider* c : gameObject().GetComponents<Collider>()) c->SetIsTrigger(true);
}

void PedestrianControl::OnCollisionEnter(const Collision& c) {
    if (dead_ || !c.collider || !c.rigidbody || !c.collider->CompareTag("Vehicle")) return;
    // The vehicle's speed before this contact slowed it: relative velocity plus our own.
    const Vector3 before = c.relativeVelocity + commanded_;
    const Vector3 after = c.rigidbody->velocity();
    const Vector3 vehicle = Magnitude(before) >= Magnitude(after) ? before : after;
    if (Magnitude(vehicle) <= runOverSpeed) return;

    dead_ = runOver_ = true;
    PedestrianEvents::Get().runOver.Invoke(gameObject());
    StopNavigating();
    if (Rigidbody* rb = rb_.Get()) rb->SetIsKinematic(true);
    for (Collider* col : gameObject().GetComponents<Collider>()) col->SetIsTrigger(true);
    if (Animator* an = anim_.Get()) an->SetTrigger("Die");
    PlayDeathSound();
    if (!rig_ && model_) tip_ = 0;
    if (gameObject().activeInHierarchy()) StartRoutine(Fling(vehicle));
    Destroy(gameObject(), removeDelay);
}

Routine PedestrianControl::Fling(Vector3 velocity) {
    // Thrown ahead of the vehicle, short of any wall in the way.
    Vector3 h = Flat(velocity) * 0.5f;
    const float hs = Magnitude(h);
    if (hs > 9.f) h *= 9.f / hs;
    float vy = std::min(4.5f, 2.5f + 0.1f * Magnitude(velocity));
    const Vector3 start = transform().position();
    float reach = Magnitude(h) * 1.2f;
    if (reach > 0.01f) {
        RaycastHit hit;
        if (Physics::Raycast(start + vec3::up * 1.f, Normalized(h), hit, reach,
                             Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore) &&
            !hit.rigidbody)
            reach = std::max(0.f, hit.distance - 0.4f);
    }
    float travelled = 0, y = 0;
    for (int frame = 0; frame < 300; ++frame) {
        co_await NextFrame();
        const float dt = Time::deltaTime();
        const Vector3 step = h * dt;
        const float len = Magnitude(step);
        Vector3 p = transform().position();
        if (travelled + len <= reach) {
            p += step;
            travelled += len;
        }
        vy -= 9.81f * dt;
        y = std::max(0.f, y + vy * dt);
        p.y = start.y + y;
        transform().SetPosition(p);
        if (y <= 0 && vy < 0) break;
    }
}

void PedestrianControl::TipModel(float dt) {
    GameObject* m = model_.Get();
    if (!m) return;
    tip_ = std::min(1.f, tip_ + dt / kTipTime);
    const float eased = tip_ * tip_;  // falls slowly at first, then fast
    m->transform().SetLocalRotation(AngleAxis(-90.f * eased, vec3::right));
    if (tip_ >= 1.f) tip_ = -1;
}

}  // namespace sky::kit
