// Cash pick-ups: who collects them, the amount, the 10 s expiry, and the template PickUpManager copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/store/prefs.h"
#include "game/audio/sound_controller.h"
#include "game/level/constant.h"
#include "game/level/pick_up_manager.h"
#include "game/missions/cash_pickup_template.h"
#include "game/missions/pick_up_script.h"
#include "support/physics_fixture.h"

using namespace sky;
using sky::test::PhysicsFixture;

namespace {

// Tests the pick-up in two ways: PickUpTest calls OnTriggerEnter by hand on a bare trigger, while
// CashPickUpTemplateTest copies the real template and mostly lets physics steps produce the
// touches. Both then advance frames or seconds and read whether a Ref to the object still holds,
// the stored total cash and the script's own cash field. Destruction is requested during a call
// and completes at the end of a frame, so a Ref reads empty only after time has been advanced.
// Alive already turns false in between, once the object is marked as being destroyed.
bool Alive(const Ref<GameObject>& go) { return go && !go->isDestroying(); }

class PickUpTest : public PhysicsFixture {
protected:
    // A bare pick-up: a trigger and the script, as the template has them.
    GameObject* MakePickUp(const Vector3& at = {0, 0, 0}) {
        GameObject* go = MakeStaticBox("CashPickUp", at, {1, 1, 1}, true);
        script = go->AddComponent<PickUp_Script>();
        return go;
    }
    // A toucher whose root carries `rootTag`; the collider sits on a child tagged otherwise, as on a
    // car whose chassis child is tagged "Vehicle".
    Collider* MakeToucher(const std::string& rootTag, const std::string& childTag = "Untagged") {
        GameObject* root = Make("Root");
        root->SetTag(rootTag);
        GameObject* child = Make("Body", &root->transform());
        child->SetTag(childTag);
        // Far from the pick-ups at the origin and moved before the collider is added, so physics
        // reports no contact of its own and the direct OnTriggerEnter call is the sole touch.
        child->transform().SetPosition({50, 0, 50});
        return child->AddComponent<BoxCollider>();
    }
    // Points at the newest pick-up's script, replaced by each MakePickUp call. It is a raw pointer
    // that does not clear itself, so read cash before running the frame that removes the object.
    PickUp_Script* script = nullptr;
};

TEST_F(PickUpTest, PlayerOnFootInACarOrOnABikeCollects) {
    for (const char* tag : {"Player", "Driving", "Biker"}) {
        SCOPED_TRACE(tag);
        // Reset on each pass, because the previous tag's collection has already raised the total.
        // A pick-up worth 237 must then leave 1237.
        Prefs::SetInt("TotalCash", 1000);
        Ref<GameObject> pickUp = MakePickUp();
        Collider* toucher = MakeToucher(tag);
        LogCapture log;
        script->OnTriggerEnter(*toucher);
        EXPECT_TRUE(log.Contains("Pick Up Destroy"));
        EXPECT_GE(script->cash, 100);
        EXPECT_LT(script->cash, 500);
        EXPECT_EQ(Constant::GetTotalCash(), 1000 + script->cash);
        Frames(1);
        EXPECT_FALSE(pickUp);  // gone at the end of the frame
    }
}

TEST_F(PickUpTest, OwnTagDoesNotCountOnlyTheRootTag) {
    Ref<GameObject> pickUp = MakePickUp();
    // A child tagged "Player" under an untagged root (a ragdoll part, a prop carried by a civilian).
    Collider* toucher = MakeToucher("Untagged", "Player");
    script->OnTriggerEnter(*toucher);
    EXPECT_EQ(Constant::GetTotalCash(), 0);
    // One frame is enough to rule out a collection, which would have removed the object by now;
    // the ten-second expiry lies far beyond it.
    Frames(1);
    EXPECT_TRUE(Alive(pickUp));
}

TEST_F(PickUpTest, AnythingElseMakesItExpireTenSecondsLater) {
    Ref<GameObject> pickUp = MakePickUp();
    script->OnTriggerEnter(*MakeToucher("Human"));
    // 9.9 s and then 0.2 s more bracket the ten-second limit with 0.1 s to spare on either side.
    Seconds(9.9f);
    EXPECT_TRUE(Alive(pickUp));
    Seconds(0.2f);
    EXPECT_FALSE(pickUp);
    EXPECT_EQ(Constant::GetTotalCash(), 0);
}

TEST_F(PickUpTest, TheEarliestExpiryWins) {
    Ref<GameObject> pickUp = MakePickUp();
    Collider* street = MakeToucher("Street");
    script->OnTriggerEnter(*street);
    Seconds(6.f);
    script->OnTriggerEnter(*street);  // would end at 16 s on its own
    // 10.1 s after the first touch but only 4.1 s after the second. If the second touch restarted
    // the countdown, the pick-up would still be here.
    Seconds(4.1f);
    EXPECT_FALSE(pickUp);
}

TEST_F(PickUpTest, PlayerCanStillTakeAnExpiringPickUp) {
    Ref<GameObject> pickUp = MakePickUp();
    script->OnTriggerEnter(*MakeToucher("Human"));
    Seconds(5.f);
    ASSERT_TRUE(Alive(pickUp));
    script->OnTriggerEnter(*MakeToucher("Biker"));
    EXPECT_EQ(Constant::GetTotalCash(), script->cash);
    EXPECT_GE(script->cash, 100);
}

TEST_F(PickUpTest, TwoTouchesInOneFramePayOnce) {
    MakePickUp();
    Collider* player = MakeToucher("Player");
    Collider* car = MakeToucher("Driving");
    LogCapture log;
    script->OnTriggerEnter(*player);
    // The amount is random, so the total after the first touch is the yardstick. No frame runs
    // between the touches, so the object still exists and the script itself has to refuse the
    // second payment.
    const int first = Constant::GetTotalCash();
    script->OnTriggerEnter(*car);
    EXPECT_EQ(Constant::GetTotalCash(), first);
    EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "Pick Up Destroy"), 1);
}

TEST_F(PickUpTest, AmountCoversOneHundredToFourNineNineAndNeverFiveHundred) {
    int lo = INT_MAX, hi = INT_MIN;
    Collider* player = MakeToucher("Player");
    // With 400 equally likely amounts, 4000 draws miss a given end of the range with a chance of
    // about e^-10, roughly 1 in 22,000.
    for (int i = 0; i < 4000; ++i) {
        MakePickUp();
        script->OnTriggerEnter(*player);
        lo = std::min(lo, script->cash);
        hi = std::max(hi, script->cash);
        // Runs after draws 200, 400 and so on, so at most 200 collected objects wait for removal
        // at a time.
        if (i % 200 == 199) Frames(1);  // let the collected ones go
    }
    EXPECT_EQ(lo, 100);
    EXPECT_EQ(hi, 499);
}

TEST_F(PickUpTest, PickUpSoundFollowsTheSoundSwitch) {
    GameObject* audio = Make("SoundController");
    auto* source = audio->AddComponent<AudioSource>();
    auto* sc = audio->AddComponent<SoundController>();
    // 4800 samples at 48 kHz last 0.1 s, short enough to finish within the 30 frames below.
    sc->pickUp_Sound = MakeClip("pick", 1, 48000, std::vector<float>(4800, 0.1f));
    Collider* player = MakeToucher("Player");

    MakePickUp();
    // No frame has run yet, so the script finds the controller while it is being added. The
    // controller therefore has to exist before MakePickUp is called.
    ASSERT_EQ(script->sC.Get(), sc);
    script->OnTriggerEnter(*player);
    EXPECT_EQ(source->oneShotCount(), 1);

    Frames(30);  // the short clip ends
    // The first sound must be over, or its count would be mistaken for one started by the second
    // pick-up.
    ASSERT_EQ(source->oneShotCount(), 0);
    // Here 1 means sound off.
    Constant::setSound(1);
    MakePickUp();
    script->OnTriggerEnter(*player);
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_GT(Constant::GetTotalCash(), 0);
}

class CashPickUpTemplateTest : public PhysicsFixture {};

TEST_F(CashPickUpTemplateTest, CopyHasTriggerScriptSpinningNoteAndSparkle) {
    auto* mgr = Make("PickUpManager")->AddComponent<PickUpManager>();
    mgr->cashPickUp = CashPickUpTemplate();
    GameObject* body = Make("DeadCivilian");
    body->transform().SetPosition({3, 0, 4});
    mgr->CashPickUpSpawer(body->transform());
    GameObject* copy = FindGameObject("CashPickUp(Clone)");
    ASSERT_NE(copy, nullptr);
    // The copy is a root object, so it does not move or disappear with the body it was dropped
    // from.
    EXPECT_EQ(copy->transform().parent(), nullptr);
    EXPECT_EQ(copy->transform().position(), Vector3(3, 0, 4));
    auto* trigger = copy->GetComponent<BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_NE(copy->GetComponent<PickUp_Script>(), nullptr);
    EXPECT_NE(copy->GetComponentInChildren<ParticleSystem>(), nullptr);

    Transform* note = copy->transform().Find("Note");
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->gameObject().GetComponent<MeshRenderer>(), nullptr);
    const Vector3 before = note->forward();
    Frames(10);
    // A dot product of 0.999 is an angle of about 2.6 degrees; ten frames must turn the note
    // further than that.
    EXPECT_LT(glm::dot(before, note->forward()), 0.999f);       // it turned
    EXPECT_EQ(copy->transform().position(), Vector3(3, 0, 4));  // the trigger stays put
}

TEST_F(CashPickUpTemplateTest, CopiesShareOneMeshAndMaterial) {
    // Both copies come from one Template value, so the equal handles below show that copying
    // reuses the mesh and material instead of duplicating them.
    const Template t = CashPickUpTemplate();
    GameObject* a = Instantiate(t, {0, 0, 0}, kIdentity);
    GameObject* b = Instantiate(t, {5, 0, 0}, kIdentity);
    auto* ra = a->transform().Find("Note")->gameObject().GetComponent<MeshRenderer>();
    auto* rb = b->transform().Find("Note")->gameObject().GetComponent<MeshRenderer>();
    EXPECT_EQ(ra->mesh, rb->mesh);
    EXPECT_EQ(ra->material, rb->material);
}

TEST_F(CashPickUpTemplateTest, PlayerWalkingThroughACopyCollectsIt) {
    MakeGround();
    Ref<GameObject> pickUp = Instantiate(CashPickUpTemplate(), {0, 0, 0}, kIdentity);
    GameObject* player = Make("Player");
    player->SetTag("Player");
    player->transform().SetPosition({-4, 1, 0});
    player->AddComponent<CapsuleCollider>()->SetHeight(1.8f);
    auto* body = player->AddComponent<Rigidbody>();
    // Kinematic, so gravity does not bend the path and MovePosition alone sets it.
    body->SetIsKinematic(true);
    LogCapture log;
    for (int i = 0; i < 40 && pickUp; ++i) {
        // From x = -4 at 0.2 a step, the player reaches the pick-up's centre at step 20, and 40
        // steps would carry it to x = 4. The loop stops early once the Ref empties.
        body->MovePosition(player->transform().position() + Vector3(0.2f, 0, 0));
        Steps(1);
    }
    EXPECT_FALSE(pickUp);
    EXPECT_TRUE(log.Contains("Pick Up Destroy"));
    EXPECT_GE(Constant::GetTotalCash(), 100);
}

TEST_F(CashPickUpTemplateTest, ACopyOnBareGroundOrOnABodyAtRestExpires) {
    MakeGround();
    // A body that has come to rest (asleep) where the civilian died.
    GameObject* body = MakeBox("DeadCivilian", {10, 0.25f, 0}, {1.6f, 0.5f, 0.6f});
    body->SetTag("Human");
    Seconds(4.f);
    // Guards the premise: the case is a copy landing on a body that is already asleep, not one
    // still settling.
    ASSERT_TRUE(body->GetComponent<Rigidbody>()->IsSleeping());
    Ref<GameObject> onGround = Instantiate(CashPickUpTemplate(), {-10, 0, 0}, kIdentity);
    // Left on top of the body, clear of the ground.
    Ref<GameObject> onBody = Instantiate(CashPickUpTemplate(), {10, 0.3f, 0}, kIdentity);
    // Checks at 9.8 s and 10.2 s leave room for the touch to register a few steps after the copies
    // appear.
    Seconds(9.8f);
    EXPECT_TRUE(Alive(onGround));
    EXPECT_TRUE(Alive(onBody));
    Seconds(0.4f);
    EXPECT_FALSE(onGround);
    EXPECT_FALSE(onBody);
}

TEST_F(CashPickUpTemplateTest, CivilianFallingOnACopyStartsTheExpiry) {
    MakeGround();
    Ref<GameObject> pickUp = Instantiate(CashPickUpTemplate(), {0, 0, 0}, kIdentity);
    // Centred at 0.5 with a height of 1, the box has its base at y = 0 and overlaps the copy from
    // the first step.
    GameObject* civilian = MakeBox("Civilian", {0, 0.5f, 0}, {0.5f, 1.f, 0.5f});
    civilian->SetTag("Human");
    Steps(2);
    Seconds(9.f);
    EXPECT_TRUE(Alive(pickUp));
    Seconds(1.5f);
    EXPECT_FALSE(pickUp);
    EXPECT_EQ(Constant::GetTotalCash(), 0);
}

}  // namespace
