// The struck body's impact effect and sound, and the slow-motion end camera.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/action_camera_on_end.h"
#include "game/characters/damage_effect_manager.h"
#include "support/engine_fixture.h"

namespace sky::test {
namespace {

class DamageEffectTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::BuildScope build;
        GameObject* root = Make("Car");
        // The source sits on the root and the effect manager on a child, so the manager has to
        // look further up than its own object.
        root->AddComponent<AudioSource>();
        GameObject* body = Make("Body", &root->transform());
        fx = body->AddComponent<DamageEffectManager>();
        fx->Effect = Template{"Spark", [](GameObject&) {}};
        // One clip, so whichever is picked is this one: 480 silent samples at 48000 a second,
        // which last 10 ms.
        fx->HitSounds = {MakeClip("thud", 1, 48000, std::vector<float>(480, 0.f))};
        fx->rb = body->AddComponent<Rigidbody>();
    }
    void Hit(const char* tag) {
        GameObject* other = Make(std::string("Other ") + tag);
        other->SetTag(tag);
        auto* c = other->AddComponent<BoxCollider>();
        // The collision holds just a pointer to this contact and a count of one, so it must live
        // until OnCollisionEnter has returned.
        const ContactPoint contact{.point = {1, 2, 3}};
        Collision hit;
        hit.collider = c;
        hit.contacts = {&contact, 1};
        fx->OnCollisionEnter(hit);
    }
    int Sparks() const {
        int n = 0;
        // A destroyed object can stay in the engine's list until it is removed, so those on their
        // way out are left out of the count.
        for (const auto& go : engine->objects()) n += !go->isDestroying() && go->name() == "Spark(Clone)";
        return n;
    }
    DamageEffectManager* fx = nullptr;
};

// The tags on the second row matter as much as the first: ordinary traffic and people leave
// neither an effect nor a sound.
TEST_F(DamageEffectTest, OnlyTheThreeTagsLeaveAnEffectAndASound) {
    ASSERT_NE(fx->aSource.Get(), nullptr) << "the root's source";
    struct Case {
        const char* tag;
        bool effect;
    };
    const Case cases[] = {{"Enemy", true},    {"FighterPlayer", true}, {"VehiclePlayer", true},
                          {"Vehicle", false}, {"Human", false},        {"Untagged", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Effects stay for 2 s and no time passes between the cases, so earlier ones are still
        // there. The difference is compared, not the total.
        const int before = Sparks();
        const size_t played = AudioSystem::Get().startedClips().size();
        Hit(c.tag);
        EXPECT_EQ(Sparks() - before, c.effect ? 1 : 0);
        EXPECT_EQ(AudioSystem::Get().startedClips().size() - played, c.effect ? 1u : 0u);
    }
    Seconds(2.1f);
    EXPECT_EQ(Sparks(), 0) << "each effect goes 2 s later";
}

// Checks that one call does all three: no response to forces, no gravity and every axis locked.
TEST_F(DamageEffectTest, PinningFreezesTheBody) {
    fx->RigidbodyMakeCnstaints();
    EXPECT_TRUE(fx->rb->isKinematic());
    EXPECT_FALSE(fx->rb->useGravity());
    EXPECT_EQ(fx->rb->constraints(), RigidbodyConstraints::FreezeAll);
}

// Sets up the two ends of the camera's path: the main camera at x = 0 and the viewpoint at x = 30,
// with equal height and depth, so the drift shows in x alone.
class ActionCameraTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.02f;
        Engine::BuildScope build;
        main = Make("MainCamera");
        main->SetTag("MainCamera");
        main->transform().SetPosition({0, 5, -10});
        GameObject* holder = Make("Holder");
        // Placed under a holder so that the detaching at the start can be seen.
        GameObject* go = Make("EndCamera", &holder->transform());
        action = go->AddComponent<ActionCameraOnEnd>();
        action->ActionCamera = Make("ActionCamera");
        // Off at first, so finding it on later shows that the start switched it on.
        action->ActionCamera->SetActive(false);
        GameObject* view = Make("Viewpoint");
        view->transform().SetPosition({30, 5, -10});
        action->points = {view};
    }
    GameObject* main = nullptr;
    ActionCameraOnEnd* action = nullptr;
};

TEST_F(ActionCameraTest, WithoutATargetItStillDriftsAndEndsInRealTimeAtFullSpeed) {
    action->_startAction("GameOver");
    EXPECT_TRUE(action->isGameOver);
    EXPECT_EQ(action->transform().parent(), nullptr) << "detached";
    EXPECT_FALSE(main->activeSelf());
    ASSERT_TRUE(action->ActionCamera->activeSelf());
    EXPECT_EQ(action->ActionCamera->transform().position(), main->transform().position());
    Seconds(1.f);
    EXPECT_LT(Time::timeScale(), 0.7f);
    // The physics step shrinks with the time scale, so bodies move as smoothly as at full speed:
    // at a scale of 0.5 the step is 0.01 s.
    EXPECT_NEAR(Time::fixedDeltaTime(), Time::timeScale() * 0.02f, 1e-5f);
    EXPECT_GT(action->ActionCamera->transform().position().x, 1.f) << "on its way to the viewpoint";
    Seconds(2.9f);
    EXPECT_TRUE(action->StartAction);
    Seconds(0.2f);
    EXPECT_FALSE(action->StartAction) << "4 real seconds after the start";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

// Also covers the other outcome, as "GameUp" leaves isGameOver false.
TEST_F(ActionCameraTest, ResetGivesTheMainCameraBackAndTheFullPhysicsStep) {
    action->_startAction("GameUp");
    EXPECT_FALSE(action->isGameOver);
    Seconds(1.f);
    // Called 1 s into the 4, while time is still slowed. No frame runs afterwards, so the cameras
    // and both time values must be back by the time it returns.
    action->resetCamera();
    EXPECT_TRUE(main->activeSelf());
    EXPECT_FALSE(action->ActionCamera->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

}  // namespace
}  // namespace sky::test
