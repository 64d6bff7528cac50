/*
 * Runs pedestrians through physics steps among four blocks and checks how they choose walks,
 * follow their agents, wait for traffic and die. The agent plans the way while a rigid body does
 * the moving, so many tests compare the two. Death comes by two paths: PedestrianDeath raises died
 * and lets the body fall for 4 s before it goes limp, while a fast vehicle raises runOver and
 * makes it limp at once; either way the body is removed after 10 s. Both events are written to one
 * journal, which the tests read to see what was reported and how often.
 */
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/nav/nav_mesh_agent.h"
#include "kit/character/character_rig.h"
#include "kit/character/character_templates.h"
#include "kit/character/third_person_character.h"
#include "kit/vehicles/vehicle_controller.h"
#include "kit/vehicles/vehicle_templates.h"
#include "pedestrian_fixture.h"
#include "support/case_name.h"

namespace sky::test {
namespace {

using kit::PedestrianControl;

// Subscribes in SetUp, so a handler that a test adds later is called after the journal has been
// written. The handlers hold this and must not be called once the test object is gone.
class PedestrianControlTest : public PedestrianFixture {
protected:
    void SetUp() override {
        PedestrianFixture::SetUp();
        kit::PedestrianEvents::Get().died.Subscribe(
            [this](GameObject& b) { events.push_back("died:" + b.name()); });
        kit::PedestrianEvents::Get().runOver.Subscribe(
            [this](GameObject& b) { events.push_back("runover:" + b.name()); });
    }
    // A box tagged "Vehicle" gliding along +X at `speed` (no gravity, no drag), its front `gap` m short of
    // `at`.
    GameObject* Glider(const Vector3& at, float speed, const char* tag = "Vehicle", float gap = 3.f) {
        // The box is 4 m long, so its centre is put 2 m behind its front: a gap of 3 means 5 m
        // short of the target. At height 1 and 1.4 m tall, its underside hangs 0.3 m above the
        // target's base.
        GameObject* v = MakeBox("Glider", at + Vector3(-gap - 2.f, 1.f, 0), {4, 1.4f, 1.8f}, 1300);
        v->SetTag(tag);
        auto* rb = v->GetComponent<Rigidbody>();
        // Without gravity the box keeps its height and never rubs on the ground, so it arrives at
        // the speed that was set.
        rb->SetUseGravity(false);
        rb->SetVelocity({speed, 0, 0});
        return v;
    }
    // The prefix tells the two events apart, so comparing the whole vector proves that one was
    // raised and the other was not.
    std::vector<std::string> events;
};

TEST_F(PedestrianControlTest, WandersFromPavementToPavementWithTheBodyOnItsAgent) {
    std::vector<GameObject*> people;
    people.reserve(4);
    for (int b = 0; b < 4; ++b)
        people.push_back(MakePedestrian(PavementPoint(b, 15.f + 10.f * static_cast<float>(b)), true, b));
    std::vector<Vector3> last;
    last.reserve(people.size());
    std::vector<float> walked(people.size(), 0.f);
    std::vector<std::vector<Vector3>> destinations(people.size());
    for (GameObject* p : people) last.push_back(p->transform().position());
    float worstGap = 0;
    // One minute at 50 steps a second. Position and agent are sampled after each step, so a brief
    // gap between them is caught too.
    for (int i = 0; i < 50 * 60; ++i) {
        Steps(1);
        for (size_t k = 0; k < people.size(); ++k) {
            PedestrianControl* c = Control(people[k]);
            const Vector3 p = people[k]->transform().position();
            // Adds up the path step by step, so a walker who ends near the start still gets credit
            // for the way covered. Height is left out.
            walked[k] += std::hypot(p.x - last[k].x, p.z - last[k].z);
            last[k] = p;
            // A destination is noted when it differs from the last one noted, so the list's length
            // counts changes of goal and not steps.
            if (c->isWalking() && (destinations[k].empty() || destinations[k].back() != c->destination()))
                destinations[k].push_back(c->destination());
            auto* agent = people[k]->GetComponent<NavMeshAgent>();
            const Vector3 a = agent->nextPosition();
            worstGap = std::max(worstGap, std::hypot(a.x - p.x, a.z - p.z));
        }
    }
    for (size_t k = 0; k < people.size(); ++k) {
        EXPECT_GT(walked[k], 30.f) << "pedestrian " << k;
        EXPECT_GE(destinations[k].size(), 2u) << "walks on after arriving";
        for (const Vector3& d : destinations[k]) EXPECT_TRUE(pavements->Contains(d)) << d.x << "," << d.z;
        EXPECT_FALSE(Control(people[k])->isDead());
    }
    EXPECT_LT(worstGap, 1.f) << "the body keeps up with its agent";
}

TEST_F(PedestrianControlTest, MostWalksKeepToItsOwnBlock) {
    // At block 0's north-east corner, the other three blocks' pavements in reach across the roads.
    const kit::PavementRect own = Blocks()[0];
    const Vector3 start(own.maxX - 2, 0, own.maxZ - 2);
    struct Case {
        float crossChance;
        int minOff, maxOff;  // of 200 walks, how many may end off its own block
    };
    // A walk that is free to cross may still end on its own block, so a chance of 1 has to give
    // just 100 of 200. At 0.3 about 60 walks are free to cross, and 25 to 70 leaves room for that
    // and for luck.
    for (const Case& k : {Case{0.f, 0, 0}, Case{0.3f, 25, 70}, Case{1.f, 100, 200}}) {
        SCOPED_TRACE(k.crossChance);
        GameObject* p = MakePedestrian(start, false);
        PedestrianControl* c = Control(p);
        c->crossChance = k.crossChance;
        Steps(1);
        int off = 0;
        for (int i = 0; i < 200; ++i) {
            // Picked directly, with no steps in the loop, so all 200 choices are made from the
            // same corner.
            c->PickDestination();
            ASSERT_TRUE(c->isWalking());
            const Vector3 d = c->destination();
            ASSERT_TRUE(pavements->Contains(d)) << d.x << "," << d.z;
            // The point is known to lie on a pavement, so being outside the block's rectangle
            // means that it belongs to another block.
            off += d.x < own.minX || d.x > own.maxX || d.z < own.minZ || d.z > own.maxZ ? 1 : 0;
        }
        EXPECT_GE(off, k.minOff);
        EXPECT_LE(off, k.maxOff);
        // Removed before the next case, so that two pedestrians never stand on the same corner.
        Destroy(p);
        Steps(1);
    }
}

TEST_F(PedestrianControlTest, RaisesTheFrameEventEveryFrameWhileAlive) {
    GameObject* p = MakePedestrian(PavementPoint(0));
    int calls = 0;
    GameObject* seen = nullptr;
    // Raised by frames and not by physics steps, which is why this test counts with Frames: one
    // pedestrian and ten frames make ten calls.
    kit::PedestrianEvents::Get().frame.Subscribe([&](GameObject& g) {
        ++calls;
        seen = &g;
    });
    Frames(10);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(seen, p);
    Control(p)->PedestrianDeath();
    Frames(10);
    EXPECT_EQ(calls, 10) << "the dead ask for nothing";
}

TEST_F(PedestrianControlTest, DeathReportsFirstThenStopsFallsLimpsAt4AndGoesAt10) {
    GameObject* p = MakePedestrian(PavementPoint(1));
    Steps(100);
    PedestrianControl* c = Control(p);
    auto* agent = p->GetComponent<NavMeshAgent>();
    auto* anim = p->GetComponent<Animator>();
    auto* rb = p->GetComponent<Rigidbody>();
    auto* capsule = p->GetComponent<CapsuleCollider>();
    // Each flag starts as the opposite of what is expected, so the test also fails if the handler
    // is never called.
    bool walkingWhenReported = false, dieSetWhenReported = true;
    kit::PedestrianEvents::Get().died.Subscribe([&](GameObject&) {  // heard after the fixture's journal
        walkingWhenReported = agent->isActiveAndEnabled();
        dieSetWhenReported = anim->IsTriggerSet("Die");
    });
    c->PedestrianDeath();
    EXPECT_EQ(events, std::vector<std::string>{"died:Pedestrian(Clone)"});
    EXPECT_TRUE(walkingWhenReported) << "the game's counters come first";
    EXPECT_FALSE(dieSetWhenReported);
    EXPECT_TRUE(anim->IsTriggerSet("Die"));
    EXPECT_FALSE(agent->isActiveAndEnabled()) << "stopped navigating";
    EXPECT_TRUE(c->isDead());
    auto* voice = p->GetComponent<AudioSource>();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->oneShotCount(), 1) << "a death sound";
    EXPECT_EQ(AudioSystem::Get().startedClips().back(), "death");

    c->PedestrianDeath();  // a second blow on the body
    EXPECT_EQ(events.size(), 1u);

    // The waits add up from the moment of death: 3.9 s is just before going limp and 4.1 s just
    // after, 9.9 s just before removal and 10.1 s just after. A pause added between them would
    // shift the later checks.
    Seconds(3.9f);
    EXPECT_TRUE(p->GetComponent<kit::CharacterRig>()->isDead()) << "the rig played the fall";
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_FALSE(capsule->isTrigger());
    Seconds(0.2f);
    EXPECT_TRUE(rb->isKinematic()) << "limp after 4 s";
    EXPECT_TRUE(capsule->isTrigger()) << "and no longer in anyone's way";

    // A Ref turns false when its object is destroyed; the plain pointer p would be left dangling
    // and could not be asked.
    Ref<GameObject> body(p);
    Seconds(5.8f);
    EXPECT_TRUE(body) << "still lying there at 9.9 s";
    Seconds(0.2f);
    EXPECT_FALSE(body) << "removed 10 s after death";
}

TEST_F(PedestrianControlTest, NoDeathSoundWhileSoundIsOff) {
    kit::SoundSwitches::Get().soundOn = [] { return false; };
    GameObject* p = MakePedestrian(PavementPoint(2));
    Steps(5);
    Control(p)->PedestrianDeath();
    auto* voice = p->GetComponent<AudioSource>();
    // Either way of staying silent will do: no audio source made at all, or one that has played
    // nothing. The report must still come, as the next check shows.
    EXPECT_TRUE(voice == nullptr || voice->oneShotCount() == 0);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(PedestrianControlTest, DeathSoundIsOneOfItsOwnAtRandom) {
    std::map<std::string, int> picks;
    for (int i = 0; i < 12; ++i) {
        GameObject* p = MakePedestrian(PavementPoint(i % 4), false);
        PedestrianControl* c = Control(p);
        // With two equally likely sounds, twelve deaths all picking the same one would happen once
        // in 2048 runs.
        c->deathSounds = {AudioClips::Get("death"), AudioClips::Get("shout")};
        c->PedestrianDeath();
        const AudioSource* voice = p->GetComponent<AudioSource>();
        // Voices of earlier pedestrians may still be playing, so they are filtered by this one's
        // source. The list is read right after the death, before any step could end the sound.
        for (const AudioSystem::ActiveVoice& v : AudioSystem::Get().ActiveVoices())
            if (v.source == voice && v.oneShot) ++picks[v.clip];
    }
    EXPECT_EQ(picks.size(), 2u);
    // The sum shows that there was one sound for each death, besides both having been picked.
    EXPECT_EQ(picks["death"] + picks["shout"], 12);
}

struct RunOverCase {
    const char* name;
    float speed;
    const char* tag;
    bool dies;
};

class RunOverTest : public PedestrianControlTest, public ::testing::WithParamInterface<RunOverCase> {};

TEST_P(RunOverTest, OnlyAVehicleFasterThan10KillsAndAtOnce) {
    const RunOverCase& k = GetParam();
    const Vector3 at = PavementPoint(0);
    GameObject* p = MakePedestrian(at, false);
    // Lets the body settle first, as the glider is then placed from where it really stands.
    Steps(10);
    GameObject* glider = Glider(p->transform().position(), k.speed, k.tag);
    auto* probe = Probe(p);
    auto* rb = p->GetComponent<Rigidbody>();
    // Starts as true so that a handler that is never called fails the check below.
    bool kinematicWhenReported = true;
    kit::PedestrianEvents::Get().runOver.Subscribe(
        [&](GameObject&) { kinematicWhenReported = rb->isKinematic(); });
    int hitFrame = -1;
    // Ends at the first report or after 50 steps. Even at speed 8 the gap of 3 m is crossed in
    // 0.375 s, about 19 steps, so a hit falls well within the loop.
    for (int i = 0; i < 50 && hitFrame < 0; ++i) {
        Steps(1);
        if (!events.empty()) hitFrame = i;
    }
    if (!k.dies) {
        // Another second, so that a death that comes late would show as well. The contact count
        // then proves that he survived a blow and was not simply missed.
        Steps(50);
        EXPECT_GE(probe->Count("CollisionEnter", "Glider"), 1) << "it did hit him";
        EXPECT_TRUE(events.empty());
        EXPECT_FALSE(Control(p)->isDead());
        EXPECT_FALSE(rb->isKinematic());
        EXPECT_FALSE(p->GetComponent<CapsuleCollider>()->isTrigger());
        return;
    }
    ASSERT_GE(hitFrame, 0) << "hit";
    EXPECT_EQ(events, std::vector<std::string>{"runover:Pedestrian(Clone)"}) << "no death report besides";
    EXPECT_FALSE(kinematicWhenReported) << "the game's counters come first";
    EXPECT_TRUE(rb->isKinematic()) << "at once, not after 4 s";
    EXPECT_TRUE(p->GetComponent<CapsuleCollider>()->isTrigger());
    EXPECT_TRUE(Control(p)->wasRunOver());
    EXPECT_FALSE(p->GetComponent<NavMeshAgent>()->isActiveAndEnabled());
    // Turning into a trigger at once takes the body out of the vehicle's way: from 16 it must keep
    // more than 14.4.
    EXPECT_GT(glider->GetComponent<Rigidbody>()->velocity().x, k.speed * 0.9f) << "the vehicle drives on";

    // Later blows and bumps change nothing; the body goes 10 s after.
    Control(p)->PedestrianDeath();
    EXPECT_EQ(events.size(), 1u);
    Ref<GameObject> body(p);
    // 9.8 s is still short of the 10, and the further 0.3 s takes it to 10.1.
    Seconds(9.8f);
    EXPECT_TRUE(body);
    Seconds(0.3f);
    EXPECT_FALSE(body);
}

// 9.9 and 10.3 sit close on both sides of the limit of 10. The last case is as fast as one that
// kills but has another tag, which shows that speed alone is not enough.
INSTANTIATE_TEST_SUITE_P(Speeds, RunOverTest,
                         ::testing::Values(RunOverCase{"Slow8", 8.f, "Vehicle", false},
                                           RunOverCase{"JustBelow9_9", 9.9f, "Vehicle", false},
                                           RunOverCase{"JustAbove10_3", 10.3f, "Vehicle", true},
                                           RunOverCase{"Fast16", 16.f, "Vehicle", true},
                                           RunOverCase{"FastButNotAVehicle", 16.f, "Untagged", false}),
                         sky::test::CaseName());

TEST_F(PedestrianControlTest, ACarDrivenThroughAWalkerKillsHimAndKeepsGoing) {
    // A feed that returns neutral input, so the car is driven by nothing but the source set on it
    // below.
    kit::DrivingInputFeed::Get().Bind({.read = [] { return kit::DrivingInput{}; }});
    // A walker on the road's crossing line, a car coming at full throttle from 60 m.
    GameObject* p = MakePedestrian({1.75f, 0, 0}, false);
    GameObject* car = Instantiate(kit::CarTemplate(kit::CarKind::Sedan), {1.75f, 0.05f, -60}, kIdentity);
    auto* vc = car->GetComponent<kit::VehicleController>();
    Steps(30);
    // Given after 30 steps, so that the car has come to rest on its wheels before it pulls away.
    vc->SetInputSource([] { return kit::VehicleInput{.accelFwd = 1}; });
    for (int i = 0; i < 50 * 8 && events.empty(); ++i) Steps(1);
    ASSERT_EQ(events, std::vector<std::string>{"runover:Pedestrian(Clone)"});
    EXPECT_GT(vc->forwardSpeed(), 10.f);
    // Half a second at more than 10 is over 5 m, enough for the car's origin, and not just its
    // front, to get past the body.
    Steps(25);
    EXPECT_GT(car->transform().position().z, p->transform().position().z) << "passed through the body";
}

TEST_F(PedestrianControlTest, ABodyShovedAwayTakesItsAgentAlong) {
    GameObject* p = MakePedestrian(PavementPoint(3), true);
    Steps(100);
    auto* agent = p->GetComponent<NavMeshAgent>();
    const Vector3 shoved = p->transform().position() + Vector3(3, 0, 0);
    p->transform().SetPosition(shoved);
    // The body alone was moved, which leaves the agent 3 m behind. Within three steps the agent
    // has to be brought to the body, and not the body pulled back to it.
    Steps(3);
    const Vector3 a = agent->nextPosition();
    EXPECT_LT(std::hypot(a.x - shoved.x, a.z - shoved.z), 1.f);
    // Going back to the place it was shoved from, 3 m off, is not enough for the check below: it
    // has to walk on further.
    Steps(50 * 10);
    EXPECT_GT(std::hypot(p->transform().position().x - shoved.x, p->transform().position().z - shoved.z), 3.f)
        << "walking on";
}

TEST_F(PedestrianControlTest, AHeldAgentIsNeitherSentOnNorGivenUpOn) {
    GameObject* p = MakePedestrian(PavementPoint(0), true);
    Steps(150);
    PedestrianControl* c = Control(p);
    ASSERT_TRUE(c->isWalking());
    auto* agent = p->GetComponent<NavMeshAgent>();
    // A stunning blow: the game stops the agent and zeroes its speed for a while.
    agent->SetStopped(true);
    agent->speed = 0;
    // Gives the body a second to come to rest, so that held is the place where it stands and not
    // where it was still sliding.
    Steps(50);
    const Vector3 held = p->transform().position();
    // Long enough for a check for stuck walkers to act, if it took a held agent for one that
    // cannot get on.
    Seconds(10);
    EXPECT_TRUE(agent->isStopped()) << "still held";
    EXPECT_LT(std::hypot(p->transform().position().x - held.x, p->transform().position().z - held.z), 0.2f);
    // Released (speed 1, as the game's recovery does): walks on.
    agent->SetStopped(false);
    // At speed 1, eight seconds allow about 8 m. Asking for 2 m in a straight line leaves time to
    // start and to turn.
    agent->speed = 1;
    Seconds(8);
    EXPECT_GT(std::hypot(p->transform().position().x - held.x, p->transform().position().z - held.z), 2.f);
}

TEST_F(PedestrianControlTest, AFullCharacterIsSteeredThroughItsMotorToWhereItsAgentGoes) {
    // A policeman: the character kit's full character with its motor on, sent by game code.
    GameObject* cop;
    {
        Engine::BuildScope scope;
        cop = Instantiate(kit::CharacterTemplate(kit::CharacterLook::Policeman()), PavementPoint(0, 5),
                          kIdentity);
        auto* agent = cop->AddComponent<NavMeshAgent>();
        agent->speed = 5;
        agent->radius = 0.35f;
        // Switched off in the scope that builds him, before any step runs, so there is no moment
        // in which he could set off by himself.
        cop->AddComponent<PedestrianControl>()->wander = false;
    }
    Steps(10);
    auto* motor = cop->GetComponent<kit::ThirdPersonCharacter>();
    ASSERT_TRUE(motor->enabled());
    const Vector3 goal = PavementPoint(1, 30);  // the next block east, across the road
    // The goal goes straight to the agent, past PedestrianControl, which then has to steer the
    // motor after the agent without having chosen the walk.
    ASSERT_TRUE(cop->GetComponent<NavMeshAgent>()->SetDestination(goal));
    Seconds(20);
    const Vector3 p = cop->transform().position();
    EXPECT_LT(std::hypot(p.x - goal.x, p.z - goal.z), 1.5f);
    EXPECT_FALSE(Control(cop)->isWalking()) << "it never picks destinations of its own";
}

TEST_F(PedestrianControlTest, WaitsAtTheKerbForACarToPassBeforeCrossing) {
    // At the east kerb of block 0, heading for the pavement across the road; a car coming up the near lane.
    GameObject* p = MakePedestrian({-9, 0, -40}, false);
    Steps(5);
    PedestrianControl* c = Control(p);
    GameObject* car = MakeBox("Car", {-1.75f, 0.9f, -95}, {1.8f, 1.4f, 4.3f}, 1300);
    car->SetTag("Vehicle");
    auto* body = car->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    // From z -95 the car has 55 m to go to the walker's line at z -40, which takes about 6 s at 9
    // m/s.
    body->SetVelocity({0, 0, 9});
    ASSERT_TRUE(c->WalkTo({9, 0, -40}));
    float furthestWhileComing = -100;
    bool waited = false;
    for (int i = 0; i < 50 * 20; ++i) {
        Steps(1);
        const float carZ = car->transform().position().z;
        // At z -38 the car's centre is 2 m past the walker's line, and with half its length of
        // 2.15 m its tail is just leaving it. Until then the furthest x he reached is recorded.
        if (carZ < -38) furthestWhileComing = std::max(furthestWhileComing, p->transform().position().x);
        // Counts a stop while the car is still more than 5 m short of his line, and keeps it once
        // seen, as he walks on later.
        waited = waited || (carZ < -45 && p->GetComponent<NavMeshAgent>()->isStopped());
    }
    EXPECT_TRUE(waited);
    EXPECT_LT(furthestWhileComing, -6.f) << "kept off the road until the car had gone by";
    EXPECT_GT(p->transform().position().x, 7.f) << "crossed afterwards";
    EXPECT_FALSE(c->isDead());
}

TEST_F(PedestrianControlTest, AStepInFromThePavementIsNoKerb) {
    // Pavement strips 2 m wide along block 0's kerbs, so the inner half of its pavement lies off them;
    // a car coming along the road by the south kerb.
    auto narrow = std::make_shared<kit::PavementMap>();
    // He starts 1 m in from the kerb, on the 2 m strip, and goes to 4.2 m, off the strip but still
    // on the block. Leaving the pavement map there must not be taken for stepping onto the road.
    narrow->AddBlockRing(Blocks()[0], 2);
    const float kerb = Blocks()[0].minZ;
    GameObject* p = MakePedestrian({-37, 0, kerb + 1}, false);
    PedestrianControl* c = Control(p);
    // Gives this pedestrian a map of his own before his first step; the others would go on using
    // the shared one.
    c->pavements = narrow;
    Steps(5);
    Glider({-37, 0, kerb - 4}, 10);
    ASSERT_TRUE(c->WalkTo({-36, 0, kerb + 4.2f}));  // in, towards the building
    bool held = false;
    // Two seconds, in which the vehicle passes along the road behind him. One stop at any step is
    // enough to set held.
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        held = held || p->GetComponent<NavMeshAgent>()->isStopped();
    }
    EXPECT_FALSE(held) << "waited for the traffic without stepping onto the road";
    // More than 3 m in is well past the strip's inner edge at 2 m, so he did cross the line in
    // question and did not just stay where he was.
    EXPECT_GT(p->transform().position().z, kerb + 3.f);
}

}  // namespace
}  // namespace sky::test
