/*
 * Turns a held button into a vertical flight by moving the transform directly, with physics
 * switched off for the body meanwhile. Press and release each check the level's player state
 * before changing anything, then switch that state, the body, the animator and `flying` together.
 * Update does the climbing and runs only while `flying` is set. Start must have run first, since
 * it caches the animator and body used here.
 */
#include "game/vehicles/flying_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/names.h"
#include "game/level/level_manager.h"
#include "kit/character/third_person_character.h"
#include "kit/character/third_person_user_control.h"

namespace sky {
namespace {

LevelManager* Level() { return LevelManager::_levelManager.Get(); }

}  // namespace

void FlyingController::Start() {
    m_Animator = GetComponent<Animator>();
    m_Character = GetComponent<kit::ThirdPersonCharacter>();
    m_Rigidbody = GetComponent<Rigidbody>();
    // The kit's input flies the player forward while the level says it flies.
    if (auto* input = GetComponent<kit::ThirdPersonUserControl>())
        input->isFlying = [] {
            // Looked up on each call, so the answer follows the current level; with no level it is
            // false.
            const LevelManager* level = Level();
            return level && level->playerState == PlayerState::Fly;
        };
}

void FlyingController::SetPose(int pose) {
    if (Animator* a = m_Animator.Get()) a->SetInteger("Player", pose);
}

void FlyingController::PointerDown() {
    LevelManager* level = Level();
    if (!level || level->playerState != PlayerState::Walk) return;
    // Update returns before choosing a pose above the ceiling, so a flight begun up there gets its
    // hover pose here.
    if (transform().position().y > kCeiling) SetPose(kHoverPose);
    if (Animator* a = m_Animator.Get()) a->applyRootMotion = false;
    if (Rigidbody* rb = m_Rigidbody.Get()) {
        rb->SetUseGravity(false);
        rb->SetIsKinematic(true);
    }
    level->playerState = PlayerState::Fly;
    flying = true;
}

void FlyingController::PointerUp() {
    LevelManager* level = Level();
    if (!level || level->playerState != PlayerState::Fly) return;
    SetPose(0);
    if (Animator* a = m_Animator.Get()) a->applyRootMotion = true;
    if (Rigidbody* rb = m_Rigidbody.Get()) {
        rb->SetUseGravity(true);
        rb->SetIsKinematic(false);
    }
    flying = false;
    level->playerState = PlayerState::Walk;
}

void FlyingController::Update() {
    if (!flying) return;
    const float height = transform().position().y;
    // Above the ceiling the kinematic body simply hangs.
    if (height > kCeiling) return;
    SetPose(height < kHoverHeight ? kFlyPose : kHoverPose);
    const float dt = Time::deltaTime();
    // From 10 m/s the top of 15 takes 2 s of climbing. The height test comes first, so hanging
    // above the ceiling adds no speed, and the last step may overshoot: from 79.9 at 15 m/s, a
    // 0.02 s frame ends at 80.2.
    upwardforce = MoveTowards(upwardforce, kTopUpward, kUpwardGrowth * dt);
    transform().Translate({0, upwardforce * dt, 0}, Space::Self);
}

void FlyingController::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::LOC)) return;
    LevelManager* level = Level();
    if (level && level->levelState != LevelState::Failed) level->LevelFailed1();
}

}  // namespace sky
