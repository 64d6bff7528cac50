/*
 * Runs a policeman as a choice made anew each frame: removal, nothing once dead, shooting in
 * place, or chasing. OnEnable gathers the references and the start time that Update relies on.
 * Update measures the distance to the target, which selects the branch: at 10 m he shoots, at 60 m
 * he chases at `speed`, at 150 m at kFarChaseSpeed.
 */
#include "game/characters/police_shoot.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/audio/sound_controller.h"
#include "game/characters/civilian_damage.h"
#include "game/core/names.h"
#include "game/level/level_manager.h"
#include "kit/character/character_outfit.h"
#include "kit/weapons/launcher.h"

namespace sky {

void PoliceShoot::OnEnable() {
    // Each enabling restarts the lifetime and allows a new shout, but `dist` and `timer` keep
    // their values.
    TimeAlive = Time::time();
    shouted = false;
    cD = GetComponent<CivilianDamage>();
    target = FindWithTag(tags::pTarget);
    launcher = gameObject().GetComponentInChildren<kit::Launcher>(true);
    agent = GetComponent<NavMeshAgent>();
    anim = GetComponent<Animator>();
    sC = SoundController::Find();
    const int a = Random::Range(0, static_cast<int>(LegMaterial.size()));
    // Variants missing from either list (bad scene data) leave him in his own colours.
    kit::CharacterOutfit* body = bodyMesh.Get();
    // The pick is drawn from the leg list's size, so it is checked against both lists: with 4 leg
    // and 3 upper-body variants, a pick of 3 changes neither.
    if (body && static_cast<size_t>(a) < LegMaterial.size() &&
        static_cast<size_t>(a) < UpperBodyMaterial.size()) {
        body->SetTexture(kit::CharacterOutfit::kUpperBody, UpperBodyMaterial[static_cast<size_t>(a)]);
        body->SetTexture(kit::CharacterOutfit::kLegs, LegMaterial[static_cast<size_t>(a)]);
    }
}

void PoliceShoot::Update() {
    // 1. Long gone from the chase: removed.
    if (Time::time() - TimeAlive > kLifetime && dist > kRemoveRange) {
        Destroy(gameObject());
        return;
    }
    // 2. Dead: nothing more.
    const CivilianDamage* health = cD.Get();
    if (health && health->isDied) return;
    // 3.
    timer -= Time::deltaTime();
    GameObject* aim = target.Get();
    if (aim) dist = Distance(aim->transform().position(), transform().position());
    // 4.
    const LevelManager* level = LevelManager::_levelManager.Get();
    if (!aim || (level && level->isDead)) return;

    NavMeshAgent* nav = agent.Get();
    Animator* a = anim.Get();
    float chase = kFarChaseSpeed;
    if (dist <= kChaseRange) {
        // 5. Close enough to shoot: stand, face the player and fire once a second.
        if (dist <= kShootRange && (!health || health->civilianHealth > 0)) {
            if (!shouted) {
                shouted = true;
                if (SoundController* s = sC.Get()) s->HeyYou();
            }
            if (a) a->SetInteger("Police", 2);
            if (nav) nav->SetStopped(true);
            const Vector3 to = Flat(aim->transform().position() - transform().position());
            // Below a millimetre there is no usable direction to normalise, so he keeps the way he
            // already faces.
            if (Magnitude(to) > 1e-3f) transform().SetRotation(LookRotation(Normalized(to), vec3::up));
            // The timer also runs down during the chase: from 1, a 10 s run brings it to about -9,
            // so the first shot falls in the first frame within range. Setting it afresh, rather
            // than adding to it, prevents a burst to catch up.
            if (kit::Launcher* gun = launcher.Get(); gun && timer <= 0) {
                gun->Fire();
                if (SoundController* s = sC.Get()) s->BulletHitSound();
                // Reset with or without a sound controller: the rate of fire must not hang on the sound.
                timer = kShotInterval;
            }
            return;
        }
        chase = speed;
    }
    // 5, 6. The chase.
    if (!nav) return;
    // Undoes the stop made for shooting, once the target has moved out of range.
    nav->SetStopped(false);
    if (a) a->SetInteger("Police", 1);
    // 7.
    nav->speed = chase;
    nav->SetDestination(aim->transform().position());
}

}  // namespace sky
