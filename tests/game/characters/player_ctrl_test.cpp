/*
 * Checks a fighter's damage and death, its switch between melee and combat stance, the blend
 * values its moves write to the animator, and the opening and closing of its four limb volumes; a
 * second fixture checks how a displayed character spins and follows a drag. Fighter() builds a
 * parent with the health bar and a child body with the fighter component, and leaves bar, animator
 * and component in fixture fields. A frame must run after it before a test acts, since the
 * component finds its animator and bar and closes its limbs while coming up.
 */
#include "game/characters/player_ctrl.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_kit.h"
#include "game/characters/character_rotation.h"
#include "game/characters/enemy_locator.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace sky::test {
namespace {

class PlayerCtrlTest : public EngineFixture {
protected:
    // The canvas and the camera carry their tags before a fighter exists, so that a lookup by tag
    // at its start can find them.
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* c = Make("MainCanvas");
        c->SetTag("MainCanvas");
        c->AddComponent<Canvas>();
        GameObject* cam = Make("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
    }

    // A fighter with a bar on its parent, its four limb volumes and (unless asked not to) an animator.
    PlayerCtrl* Fighter(bool withAnimator = true) {
        // The limb slots are filled after the component is added, yet must be full when it comes
        // up and closes them. Keep the whole build inside this scope.
        Engine::BuildScope build;
        GameObject* root = Make("Fighter");
        root->transform().SetPosition({0, 0, 8});
        bar = root->AddComponent<EnemyLocator>();
        // The panel is a recipe, a name and a function that fills the object. The group and the
        // image it adds are what the death test reads back as CG and Bar.
        bar->healthPanel = {"Bar", [](GameObject& p) {
                                p.AddComponent<CanvasGroup>();
                                ui::Image(&p.transform(), {.name = "Bar"});
                            }};
        GameObject* body = Make("Body", &root->transform());
        // Without an animator the field stays null, so tests that pass false must not touch anim.
        if (withAnimator) anim = body->AddComponent<Animator>();
        ctrl = body->AddComponent<PlayerCtrl>();
        for (auto* limb : {&ctrl->RightHandCollider, &ctrl->LeftHandCollider, &ctrl->RightFootCollider,
                           &ctrl->LeftFootCollider}) {
            auto* s = Make("Limb", &body->transform())->AddComponent<SphereCollider>();
            s->SetIsTrigger(true);
            *limb = s;
        }
        return ctrl;
    }

    EnemyLocator* bar = nullptr;
    Animator* anim = nullptr;
    PlayerCtrl* ctrl = nullptr;
};

TEST_F(PlayerCtrlTest, WhenCreatedItFindsItsAnimatorAndBarAndClosesTheLimbs) {
    Fighter();
    Frames(1);
    EXPECT_EQ(ctrl->myAnim.Get(), anim);
    EXPECT_EQ(ctrl->HealthBar.Get(), bar);
    for (auto* limb : {&ctrl->RightHandCollider, &ctrl->LeftHandCollider, &ctrl->RightFootCollider,
                       &ctrl->LeftFootCollider})
        EXPECT_FALSE((*limb)->enabled());
}

TEST_F(PlayerCtrlTest, ZeroHitPointsIsAliveAndBelowZeroDies) {
    Fighter();
    Frames(1);
    Ref<GameObject> body(&ctrl->gameObject());
    // Both references are taken while the objects live; they turn false once the objects are gone,
    // which a raw pointer could not show.
    Ref<GameObject> copy(bar->HP.Get());
    // A blow of 100 lands exactly on 0, which still counts as alive. The next blow of 1 goes below
    // it and kills, and the stored health reads 0 afterwards, not -1.
    ctrl->Damage(100);
    EXPECT_EQ(ctrl->totalHealth, 0.f);
    EXPECT_FALSE(ctrl->getDeathInfo());
    EXPECT_EQ(bar->Bar->fillAmount, 0.f) << "an empty bar";
    EXPECT_EQ(bar->CG->alpha, 1.f);
    ctrl->Damage(1);
    EXPECT_TRUE(ctrl->isDead);
    EXPECT_EQ(ctrl->totalHealth, 0.f);
    EXPECT_TRUE(anim->IsTriggerSet("Death"));
    // The bar's own reference is empty at once, while the panel object is only checked as gone
    // after the next frame.
    EXPECT_FALSE(bar->HP) << "the bar is removed";
    Frames(1);
    EXPECT_FALSE(copy);
    ctrl->Damage(5);
    EXPECT_EQ(ctrl->totalHealth, 0.f) << "a dead fighter takes no more damage";
    // With the one frame already run this stays short of 2 s; the further 0.2 s passes it.
    Seconds(1.9f);
    EXPECT_TRUE(body);
    Seconds(0.2f);
    EXPECT_FALSE(body) << "removed 2 s after the death";
}

TEST_F(PlayerCtrlTest, DeathRebindsTheAnimatorFirst) {
    Fighter();
    Frames(1);
    anim->SetBool("Melee", true);
    // The count is read first because start-up may have rebound the animator already; only the
    // difference matters.
    const unsigned rebinds = anim->rebindCount();
    ctrl->Damage(150);
    EXPECT_EQ(anim->rebindCount(), rebinds + 1);
    // The rebind clears Melee, so the Death trigger has to be set after it. In the other order the
    // trigger would be wiped too and the death animation would not start.
    EXPECT_FALSE(anim->GetBool("Melee"));
    EXPECT_TRUE(anim->IsTriggerSet("Death"));
}

TEST_F(PlayerCtrlTest, WithoutAnAnimatorTheFighterStillDiesAndTheMovesDoNothing) {
    Fighter(false);
    Frames(1);
    Ref<GameObject> body(&ctrl->gameObject());
    // Each of these calls would write to the animator, so they have to get by with a null one.
    // Death must not depend on it either: the body still goes after 2 s.
    ctrl->StartWalking(1);
    ctrl->ChangePlayerMode(1, 1);
    ctrl->punch(true);
    ctrl->Damage(101);
    EXPECT_TRUE(ctrl->isDead);
    Seconds(2.1f);
    EXPECT_FALSE(body);
}

TEST_F(PlayerCtrlTest, ChangePlayerModeFlipsTheStanceBackAndForth) {
    Fighter();
    Frames(1);
    // The first number goes to the ShootType parameter, the second to ShootTypeIndex, the pose
    // that later moves write. A fighter starts in melee, so the first call enters combat.
    ctrl->ChangePlayerMode(2, 1);
    EXPECT_TRUE(ctrl->getPlayerMode());
    EXPECT_TRUE(anim->GetBool("CombatMode"));
    EXPECT_EQ(anim->GetFloat("ShootType"), 2.f);
    EXPECT_EQ(ctrl->ShootTypeIndex, 1);
    EXPECT_TRUE(anim->GetBool("IdleCombat"));
    EXPECT_FALSE(anim->GetBool("IdleMelee"));
    // The call toggles, so the same method leads back to melee. The 3 is not written on this way,
    // which leaves ShootType at 0.
    ctrl->ChangePlayerMode(3, 0);
    EXPECT_FALSE(ctrl->getPlayerMode());
    EXPECT_FALSE(anim->GetBool("CombatMode"));
    EXPECT_TRUE(anim->GetBool("IdleMelee"));
    EXPECT_FALSE(anim->GetBool("IdleCombat"));
    EXPECT_EQ(anim->GetFloat("ShootType"), 0.f) << "the rebind cleared it and melee does not set it";
}

TEST_F(PlayerCtrlTest, StartIdleInMeleeDropsAMismatchedBlendToZero) {
    Fighter();
    Frames(1);
    ctrl->StartWalking(1);
    EXPECT_TRUE(anim->GetBool("Melee"));
    EXPECT_EQ(anim->GetFloat("MeleeType"), 1.f);
    anim->SetTrigger("Evading");
    // In melee the argument is compared with the current MeleeType: 1 against 0.5 differs, so the
    // blend falls to 0 instead of taking the new value. Below, 0.8 meets the 0.8 that StartRunning
    // wrote and stays.
    ctrl->StartIdle(0.5f);
    EXPECT_EQ(anim->GetFloat("MeleeType"), 0.f) << "0, not 0.5";
    EXPECT_FALSE(anim->GetBool("Melee"));
    EXPECT_FALSE(anim->IsTriggerSet("Evading"));
    ctrl->StartRunning(0.8f);
    ctrl->StartIdle(0.8f);
    EXPECT_EQ(anim->GetFloat("MeleeType"), 0.8f) << "a matching blend stays";
}

TEST_F(PlayerCtrlTest, CombatMovementWritesTheCombatTypeAndTheWeaponPose) {
    Fighter();
    Frames(1);
    // Index 2 becomes the weapon pose. In combat the 0.3 passed to the moves is not what they
    // write: WalkType, RunType and IdleType take the pose, and CombatType tells the move, 0 idle,
    // 1 walking, 2 running, 3 shooting.
    ctrl->ChangePlayerMode(1, 2);
    ctrl->StartWalking(0.3f);
    EXPECT_EQ(anim->GetFloat("CombatType"), 1.f);
    EXPECT_EQ(anim->GetFloat("WalkType"), 2.f);
    ctrl->StartRunning(0.3f);
    EXPECT_EQ(anim->GetFloat("CombatType"), 2.f);
    EXPECT_EQ(anim->GetFloat("RunType"), 2.f);
    EXPECT_FALSE(anim->GetBool("Melee"));
    anim->SetTrigger("Evading");
    ctrl->StartIdle(0.3f);
    EXPECT_EQ(anim->GetFloat("CombatType"), 0.f);
    EXPECT_EQ(anim->GetFloat("IdleType"), 2.f);
    EXPECT_FALSE(anim->IsTriggerSet("Evading"));
    ctrl->shoot(true);
    EXPECT_EQ(anim->GetFloat("CombatType"), 3.f);
    // The 2 that follows is the pose index from ChangePlayerMode(1, 2); it merely equals the
    // running value. With index 1 it would be 1.
    ctrl->shoot(false);
    EXPECT_EQ(anim->GetFloat("CombatType"), 2.f) << "shoot(false) writes the weapon pose index";
    // Writes the same pair as ChangePlayerMode: 4 to the animator, 1 to the index.
    ctrl->SwitchMyWeapon(4, 1);
    EXPECT_EQ(anim->GetFloat("ShootType"), 4.f);
    EXPECT_EQ(ctrl->ShootTypeIndex, 1);
}

// Punch and Kick are bools that hold until the call with false, whereas evading is a trigger with
// no call to end it.
TEST_F(PlayerCtrlTest, PunchKickAndEvadeSetTheirParameters) {
    Fighter();
    Frames(1);
    ctrl->punch(true);
    ctrl->kick(true);
    ctrl->evade();
    EXPECT_TRUE(anim->GetBool("Punch"));
    EXPECT_TRUE(anim->GetBool("Kick"));
    EXPECT_TRUE(anim->IsTriggerSet("Evading"));
    ctrl->punch(false);
    EXPECT_FALSE(anim->GetBool("Punch"));
}

// The four limbs in the fighter's field order; each case's events are named, not called through member
// pointers, which the sanitizer build misreads.
enum Limb { kRightHand, kLeftHand, kRightFoot, kLeftFoot };

// Maps a limb and a direction to the matching animation event. A new limb needs a case here, a
// slot in Volume and a row in the suite below.
void Event(PlayerCtrl& p, Limb limb, bool open) {
    switch (limb) {
        case kRightHand:
            return open ? p.PunchRightEventActive() : p.PunchRightEventDisable();
        case kLeftHand:
            return open ? p.PunchLeftEventActive() : p.PunchLeftEventDisable();
        case kRightFoot:
            return open ? p.KickRightEventActive() : p.KickRightEventDisable();
        case kLeftFoot:
            return open ? p.KickLeftEventActive() : p.KickLeftEventDisable();
    }
}

struct LimbCase {
    const char* name;
    Limb limb;
};

class PlayerCtrlLimbTest : public PlayerCtrlTest, public ::testing::WithParamInterface<LimbCase> {
protected:
    // The array is indexed by the enum's value, so its order must stay that of Limb. The two stars
    // go from the array entry to the Ref and from the Ref to the collider.
    SphereCollider& Volume(Limb l) const {
        const Ref<SphereCollider>* all[] = {&ctrl->RightHandCollider, &ctrl->LeftHandCollider,
                                            &ctrl->RightFootCollider, &ctrl->LeftFootCollider};
        return **all[l];
    }
};

TEST_P(PlayerCtrlLimbTest, EachEventSwitchesExactlyItsOwnLimb) {
    const LimbCase& c = GetParam();
    Fighter();
    Frames(1);
    Event(*ctrl, c.limb, true);
    // All four volumes are closed after the first frame, so one open volume, the event's own, is
    // the only right outcome.
    for (Limb l : {kRightHand, kLeftHand, kRightFoot, kLeftFoot}) EXPECT_EQ(Volume(l).enabled(), l == c.limb);
    Event(*ctrl, c.limb, false);
    EXPECT_FALSE(Volume(c.limb).enabled());
}

INSTANTIATE_TEST_SUITE_P(Limbs, PlayerCtrlLimbTest,
                         ::testing::Values(LimbCase{"RightHand", kRightHand}, LimbCase{"LeftHand", kLeftHand},
                                           LimbCase{"RightFoot", kRightFoot},
                                           LimbCase{"LeftFoot", kLeftFoot}),
                         CaseName());

// Unlike a death, which leaves the body for 2 s, Detach has body and bar gone by the next frame.
TEST_F(PlayerCtrlTest, DetachRemovesTheFighterAndItsBarAtOnce) {
    Fighter();
    Frames(1);
    Ref<GameObject> body(&ctrl->gameObject());
    Ref<GameObject> copy(bar->HP.Get());
    ctrl->Detach();
    Frames(1);
    EXPECT_FALSE(body);
    EXPECT_FALSE(copy);
}

// ---- CharacterRotation ----

class CharacterRotationTest : public EngineFixture {
protected:
    // DeltaAngle brings the yaw into -180 to 180, so a small turn to the left reads as -1 and not
    // as 359.
    static float Yaw(const GameObject& go) { return DeltaAngle(0, go.transform().eulerAngles().y); }
};

TEST_F(CharacterRotationTest, WithoutATouchItSpinsSlowly) {
    // Steps of 0.05 s make 100 frames of the 5 s, and 5 s at 0.2 degrees a second give the 1
    // degree expected.
    frameTime = 0.05f;
    GameObject* shown = Make("Skin");
    shown->AddComponent<CharacterRotation>();
    Seconds(5);
    EXPECT_NEAR(Yaw(*shown), -1.f, 0.01f) << "0.2 degrees a second, to the left";
}

TEST_F(CharacterRotationTest, DraggingRightTurnsItLeftByTheDrag) {
    frameTime = 0.05f;
    GameObject* shown = Make("Skin");
    shown->AddComponent<CharacterRotation>()->speed = 3;
    Input::FeedTouch(1, TouchAction::Down, {100, 300});
    Frames(1);
    // Read after the touch went down, so the turn made before it does not count.
    const float before = Yaw(*shown);
    Input::FeedTouch(1, TouchAction::Move, {110, 300});
    Frames(1);
    // 10 pixels at speed 3 give 10 * 3 * 0.8 * 0.05 = 1.2 degrees to the left. The idle spin would
    // add 0.01 in that frame, ten times the tolerance, so this also shows that it rests during a
    // drag.
    EXPECT_NEAR(Yaw(*shown) - before, -10.f * 3 * 0.8f * 0.05f, 1e-3f);
    // Touches are fed through static calls, so the finger is lifted to leave none down after this
    // test.
    Input::FeedTouch(1, TouchAction::Up, {110, 300});
    Frames(1);
}

}  // namespace
}  // namespace sky::test
