/*
 * Walks NavMeshAgent components over small navigation meshes inside a running engine and checks
 * where they go, how fast, and what they report on the way. A test asks for a destination, then
 * runs engine frames; the navigation system moves its agents and their transforms follow, and the
 * test reads both back. The fixture builds a mesh before the test body and offers helpers to place
 * a walker and to step frames until something happens. The mesh belongs to the one shared
 * navigation system, so clearing or rebuilding it changes the ground under the agents already
 * there. The last fixture replaces the ground with marked areas to test which of them an agent may
 * enter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/nav/nav_debug_draw.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "nav_scenes.h"
#include "support/engine_fixture.h"

using namespace sky;
using namespace sky::test;

namespace {

// Drops the height, so that small differences between the mesh and the ground do not count as
// distance.
Vector2 GroundXZ(const Vector3& v) { return {v.x, v.z}; }
float FlatDistance(const Vector3& a, const Vector3& b) { return glm::distance(GroundXZ(a), GroundXZ(b)); }

// Sets its agent's destination to the target every frame, the way a chaser does.
struct Chaser : Behaviour {
    Ref<GameObject> target;
    void Update() override {
        // Does nothing while the target is unset or the object has no agent.
        if (auto* a = GetComponent<NavMeshAgent>(); a && target)
            a->SetDestination(target->transform().position());
    }
};

class NavAgentTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        nav = &NavigationSystem::Get();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its mesh.
        ASSERT_TRUE(nav->BuildFrom(PlaneWithIsland()));
    }

    NavMeshAgent* Agent(const Vector3& at, const std::function<void(NavMeshAgent&)>& setup = {}) {
        // The scope lasts until the return. The agent therefore wakes after its position and the
        // settings from setup are in place, and joins the mesh at the right spot.
        Engine::BuildScope build;
        GameObject* go = Make("Walker");
        go->transform().SetPosition(at);
        auto* a = go->AddComponent<NavMeshAgent>();
        if (setup) setup(*a);
        return a;
    }
    // Run frames until done() or `seconds` passed; return the seconds taken (or -1).
    float RunUntil(const std::function<bool()>& done, float seconds, const std::function<void()>& each = {}) {
        // Rounds down to whole frames, so the limit may fall short of `seconds` by part of a
        // frame.
        const int n = static_cast<int>(seconds / frameTime);
        for (int i = 1; i <= n; ++i) {
            Frames(1);
            // Runs before done() is asked, so the samples include the frame in which the condition
            // comes true.
            if (each) each();
            if (done()) return static_cast<float>(i) * frameTime;
        }
        // Callers must compare the result with 0: a timeout is negative, and success takes at
        // least one frame.
        return -1;
    }

    NavigationSystem* nav = nullptr;
};

TEST_F(NavAgentTest, ReachesTheDestinationAndStopsWithinStoppingDistance) {
    for (float stop : {0.f, 1.f, 2.5f}) {
        NavMeshAgent* a = Agent({-10, 0, 0}, [&](NavMeshAgent& x) { x.stoppingDistance = stop; });
        ASSERT_TRUE(a->isOnNavMesh());
        EXPECT_NEAR(a->transform().position().y, 0, 0.02f) << "stands on the ground";
        ASSERT_TRUE(a->SetDestination({10, 0, 0}));
        // Until a frame has run the path is still being worked out, and that must not look like
        // arrival.
        EXPECT_TRUE(a->pathPending());
        EXPECT_FALSE(a->hasArrived());
        // Starting values for a running minimum: a huge distance, and 1 as the largest possible
        // dot product of two unit vectors.
        float clearance = 1e30f, facing = 1;
        const float took =
            RunUntil([&] { return a->hasArrived(); }, 20.f,
                     [&] {
                         const Vector3 p = a->transform().position();
                         clearance = std::min(clearance, DistanceToBox(p));
                         const Vector3 v = a->velocity();
                         // Slow samples are skipped: at the start the agent is still turning, and
                         // near rest the direction of its velocity says little.
                         if (glm::length(GroundXZ(v)) > 2.f)
                             facing = std::min(facing, glm::dot(a->transform().forward(), Normalized(v)));
                     });
        // Rejects the -1 of a timeout. The lower bound below leaves room for the longest stopping
        // distance: 24.6 - 2.5 = 22.1 m takes 6.3 s at full speed, before starting and braking are
        // added.
        ASSERT_GT(took, 0) << "stop " << stop;
        // About 24.6 m of path at 3.5 m/s, with the start and the braking.
        EXPECT_GT(took, 6.5f) << "stop " << stop;
        EXPECT_LT(took, 11.f) << "stop " << stop;
        EXPECT_GT(clearance, 0.25f) << "it walks round the box";
        // A dot product of 0.7 is an angle of about 45 degrees between facing and walking.
        EXPECT_GT(facing, 0.7f) << "it turns to where it goes";
        EXPECT_FALSE(a->pathPending());
        EXPECT_TRUE(a->hasPath());
        EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
        EXPECT_LE(a->remainingDistance(), stop + 0.06f);

        // Arrival can be reported while the agent is still slowing down, so it gets time to come
        // to rest before the final distance is measured.
        Seconds(1.5f);
        const float left = FlatDistance(a->transform().position(), {10, 0, 0});
        EXPECT_LE(left, stop + 0.1f) << "stop " << stop;
        // With a stopping distance of 2.5 the agent has to rest between 2.15 and 2.6 m away. With
        // 0 this lower bound is negative and holds by itself.
        EXPECT_GE(left, stop - 0.35f) << "it stops at the stopping distance, not at the end; stop " << stop;
        EXPECT_LT(glm::length(a->velocity()), 0.05f);
        EXPECT_TRUE(a->hasArrived());
        // The walker stands near the goal and would be in the way of the next one. The extra frame
        // lets the destruction finish.
        Destroy(a->gameObject());
        Frames(1);
    }
}

TEST_F(NavAgentTest, StopKeepsThePathAndResumeFinishesIt) {
    NavMeshAgent* a = Agent({-10, 0, -12});
    ASSERT_TRUE(a->SetDestination({10, 0, -12}));
    Seconds(1.5f);
    const float x0 = a->transform().position().x;
    EXPECT_GT(x0, -7.5f) << "it got going";
    a->SetStopped(true);
    EXPECT_TRUE(a->isStopped());
    Seconds(1.5f);
    const Vector3 held = a->transform().position();
    // Braking from 3.5 m/s at 8 m/s² takes 12.25 / 16, about 0.77 m; the 0.3 on top is slack.
    EXPECT_LT(held.x - x0, 3.5f * 3.5f / (2 * 8) + 0.3f) << "it brakes at its acceleration";
    Seconds(1.f);
    EXPECT_LT(glm::distance(a->transform().position(), held), 0.01f);
    EXPECT_LT(glm::length(a->velocity()), 0.01f);
    EXPECT_TRUE(a->hasPath());
    // Standing still is not arrival: a stopped agent keeps its path and still has distance to
    // cover.
    EXPECT_FALSE(a->hasArrived());

    a->SetStopped(false);
    EXPECT_GT(RunUntil([&] { return a->hasArrived(); }, 10.f), 0);
    EXPECT_LT(FlatDistance(a->transform().position(), {10, 0, -12}), 0.1f);
}

TEST_F(NavAgentTest, ResetPathForgetsTheDestination) {
    NavMeshAgent* a = Agent({-10, 0, -12});
    ASSERT_TRUE(a->SetDestination({10, 0, -12}));
    Seconds(1.f);
    a->ResetPath();
    EXPECT_FALSE(a->hasPath());
    // Without a path the distance left is 0 and the destination reads as the agent's own position,
    // so callers need hasPath() to tell this from arrival.
    EXPECT_EQ(a->remainingDistance(), 0);
    EXPECT_EQ(a->destination(), a->transform().position());
    Seconds(1.5f);
    const Vector3 held = a->transform().position();
    Seconds(0.5f);
    EXPECT_LT(glm::distance(a->transform().position(), held), 0.01f);
    // One second at 3.5 m/s gets it no further than x = -6.5, which leaves plenty of room for
    // coasting to a halt.
    EXPECT_LT(a->transform().position().x, 0.f) << "it gave up well short of the old destination";
}

TEST_F(NavAgentTest, WarpMovesAtOnceAndDropsThePath) {
    NavMeshAgent* a = Agent({-10, 0, 0});
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    Seconds(1.f);
    // The point is half a metre above the ground; the agent is put down on the mesh below it.
    ASSERT_TRUE(a->Warp({5, 0.5f, -15}));
    EXPECT_LT(glm::distance(a->transform().position(), Vector3(5, 0, -15)), 0.05f);
    EXPECT_FALSE(a->hasPath());
    EXPECT_TRUE(a->isOnNavMesh());
    Seconds(1.f);
    EXPECT_LT(glm::distance(a->transform().position(), Vector3(5, 0, -15)), 0.05f) << "no path, no walking";

    // A failed warp must leave the agent where it was and still on the mesh, ready for the next
    // order.
    EXPECT_FALSE(a->Warp({100, 0, 100})) << "nothing to stand on there";
    EXPECT_LT(glm::distance(a->transform().position(), Vector3(5, 0, -15)), 0.05f);
    EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({5, 0, -10}));
    EXPECT_GT(RunUntil([&] { return a->hasArrived(); }, 5.f), 0);
}

TEST_F(NavAgentTest, TwoAgentsAvoidEachOther) {
    // Head on along one line, each to the other's start.
    NavMeshAgent* a = Agent({-10, 0, -12});
    NavMeshAgent* b = Agent({10, 0, -12});
    ASSERT_TRUE(a->SetDestination({10, 0, -12}));
    ASSERT_TRUE(b->SetDestination({-10, 0, -12}));
    float closest = 1e30f, sideways = 0;
    // Both have to count as arrived in the same frame, so the first one there must hold its goal
    // while the other walks on.
    const float took = RunUntil(
        [&] { return a->hasArrived() && b->hasArrived(); }, 20.f,
        [&] {
            closest = std::min(closest, FlatDistance(a->transform().position(), b->transform().position()));
            // Both start on z = -12, so adding 12 gives the distance from their common line.
            sideways = std::max(sideways, std::abs(a->transform().position().z + 12));
        });
    EXPECT_GT(took, 0);
    // Two agents that just touch are 1 m apart between centres, so the bound allows 0.1 m of
    // overlap.
    EXPECT_GT(closest, 0.9f) << "two radii of 0.5 m never overlap by more than a little";
    EXPECT_GT(sideways, 0.3f) << "they stepped aside";
    EXPECT_LT(FlatDistance(a->transform().position(), {10, 0, -12}), 0.1f);
    EXPECT_LT(FlatDistance(b->transform().position(), {-10, 0, -12}), 0.1f);
}

TEST_F(NavAgentTest, UnreachableDestinationWalksToTheNearestEdge) {
    NavMeshAgent* a = Agent({-10, 0, 0});
    // There is mesh at x = 35 but no way across to it. The call still succeeds, and the gap shows
    // up as a partial path.
    ASSERT_TRUE(a->SetDestination({35, 0, 0}));
    EXPECT_GT(RunUntil([&] { return a->hasArrived(); }, 20.f), 0);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);
    // The end of a partial path counts as arrival too, so a caller that needs the real goal must
    // check pathStatus().
    EXPECT_NEAR(a->transform().position().x, 19.5f, 0.3f);
    EXPECT_NEAR(a->destination().x, 35, 0.6f) << "the destination stays where it was asked";
}

TEST_F(NavAgentTest, SetDestinationFailsOffTheMeshOrWithoutOne) {
    NavMeshAgent* a = Agent({-10, 0, 0});
    EXPECT_FALSE(a->SetDestination({100, 0, 100}));
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->remainingDistance(), 0);
    EXPECT_EQ(a->destination(), a->transform().position());

    ASSERT_TRUE(a->SetDestination({10, 0, -12}));
    // Refused before anything is changed, so the walk already under way goes on.
    EXPECT_FALSE(a->SetDestination({100, 0, 100}));
    EXPECT_NEAR(a->destination().x, 10, 0.01f) << "a failed call keeps the old destination";

    // Taking the mesh away also takes the agent's place on it and its path. The frames at the end
    // check that the engine keeps running with an agent that has no mesh.
    nav->Clear();
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({10, 0, 0}));
    EXPECT_FALSE(a->hasPath());
    Frames(2);
}

TEST_F(NavAgentTest, DisablingLeavesTheCrowdAndEnablingRejoins) {
    NavMeshAgent* a = Agent({-10, 0, -12});
    NavMeshAgent* b = Agent({-10, 0, 12});
    EXPECT_EQ(nav->crowdAgentCount(), 2);
    ASSERT_TRUE(a->SetDestination({10, 0, -12}));
    Seconds(1.f);
    // Leaving the crowd happens inside the call: the counts below are read without a frame in
    // between.
    a->SetEnabled(false);
    EXPECT_EQ(nav->crowdAgentCount(), 1);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, -15}));
    const Vector3 held = a->transform().position();
    Seconds(1.f);
    EXPECT_EQ(a->transform().position(), held) << "a disabled agent does not move";

    a->SetEnabled(true);
    EXPECT_EQ(nav->crowdAgentCount(), 2);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath()) << "disabling forgot the path";
    EXPECT_LT(glm::distance(a->transform().position(), held), 0.05f);

    // Switching off the whole object has the same effect as disabling its component.
    b->gameObject().SetActive(false);
    EXPECT_EQ(nav->crowdAgentCount(), 1);
    Destroy(a->gameObject());
    Frames(1);
    EXPECT_EQ(nav->crowdAgentCount(), 0);
    // Checked apart from the crowd count, because an agent can be registered while it has no place
    // on a mesh. The switched-off b must be gone from this list too.
    EXPECT_EQ(nav->agentCount(), 0);
}

TEST_F(NavAgentTest, AgentsWaitForTheMeshAndForGroundUnderThem) {
    // With the mesh gone, both agents wake with nothing to stand on and have to wait.
    nav->Clear();
    NavMeshAgent* early = Agent({-10, 0, 0});
    LogCapture log;
    NavMeshAgent* high = Agent({0, 0, 0});
    EXPECT_FALSE(early->isOnNavMesh());
    EXPECT_FALSE(early->SetDestination({10, 0, 0}));

    ASSERT_TRUE(nav->BuildFrom(PlaneWithIsland()));
    // The build itself places the waiting agents; no frame has run since.
    EXPECT_TRUE(early->isOnNavMesh());
    EXPECT_TRUE(early->SetDestination({10, 0, -12}));

    high->transform().SetPosition({0, 40, 0});
    Frames(3);
    EXPECT_FALSE(high->isOnNavMesh()) << "nothing walkable near 40 m up";
    // Three frames passed with the agent in the air. A count of 1 shows that the warning is not
    // repeated at each failed attempt.
    EXPECT_EQ(
        std::count_if(log.Lines().begin(), log.Lines().end(),
                      [](const std::string& l) { return l.find("not close enough") != std::string::npos; }),
        1)
        << "said once, not every frame";
    high->transform().SetPosition({-5, 0.2f, -15});
    Frames(1);
    EXPECT_TRUE(high->isOnNavMesh()) << "placed once moved over the mesh";
    EXPECT_GT(RunUntil([&] { return early->hasArrived(); }, 12.f), 0);
}

TEST_F(NavAgentTest, MovingTheTransformMovesTheAgent) {
    NavMeshAgent* a = Agent({-10, 0, -12});
    ASSERT_TRUE(a->SetDestination({10, 0, -12}));
    Seconds(0.5f);
    // A position written from outside counts as a teleport. Unlike Warp, it keeps the destination
    // and finds a new way there.
    a->transform().SetPosition({0, 0, 15});
    Frames(1);
    // The tolerance covers the step the agent may already take in that frame.
    EXPECT_LT(FlatDistance(a->transform().position(), {0, 0, 15}), 0.2f);
    EXPECT_TRUE(a->hasPath()) << "it keeps its destination";
    EXPECT_GT(RunUntil([&] { return a->hasArrived(); }, 15.f), 0);
    EXPECT_LT(FlatDistance(a->transform().position(), {10, 0, -12}), 0.1f);
}

TEST_F(NavAgentTest, UpdatePositionOffLeavesTheTransformAlone) {
    NavMeshAgent* a = Agent({-10, 0, -12}, [](NavMeshAgent& x) {
        x.updatePosition = false;
        x.updateRotation = false;
    });
    const Quaternion r = a->transform().rotation();
    ASSERT_TRUE(a->SetDestination({10, 0, -12}));
    Seconds(2.f);
    EXPECT_EQ(a->transform().position(), Vector3(-10, 0, -12));
    EXPECT_EQ(a->transform().rotation(), r);
    // With the acceleration of 8 used above, 2 s at up to 3.5 m/s cover about 6.2 m, which puts
    // the simulated agent near x = -3.8.
    EXPECT_GT(a->nextPosition().x, -5.f) << "the simulation walked on";

    // The transform is still at the start here. Taken for a move from outside, it would drag the
    // agent back and undo the walk.
    a->updatePosition = true;
    Frames(1);
    EXPECT_LT(glm::distance(a->transform().position(), a->nextPosition()), 1e-4f)
        << "switched back on, the transform joins the agent (not the other way)";
    EXPECT_GT(a->transform().position().x, -5.f);
}

TEST_F(NavAgentTest, AddedAtTheOriginThenPlacedByCode) {
    // Outside a build scope the agent wakes at the origin, on the box's roof, before its position is set.
    GameObject* go = Make("Late");
    auto* a = go->AddComponent<NavMeshAgent>();
    // The agent stands on the box at this point, which would be the wrong place to plan from.
    EXPECT_NEAR(a->nextPosition().y, kBoxHeight, 0.05f);
    go->transform().SetPosition({-10, 0, 0});
    // No frame runs between the move and this call, so SetDestination itself has to notice the new
    // position; otherwise the path would start on the roof.
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    EXPECT_LT(glm::distance(a->nextPosition(), Vector3(-10, 0, 0)), 0.05f)
        << "it starts from where it was put";
    EXPECT_GT(RunUntil([&] { return a->hasArrived(); }, 12.f), 0);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
}

TEST_F(NavAgentTest, ChaserCatchesAMovingTarget) {
    GameObject* runner = Make("Runner");
    runner->transform().SetPosition({10, 0, -15});
    NavMeshAgent* a = Agent({-15, 0, 0});
    auto* c = a->gameObject().AddComponent<Chaser>();
    c->target = runner;
    // The runner jogs along z at 1.5 m/s, slower than the chaser's 3.5, and stops at z = 15 after 20 s.
    float gap = 1e30f, worstLate = 0;
    // The runner needs 30 / 1.5 = 20 s for his way, which leaves the chaser about 4 s to close the
    // last gap.
    const int frames = static_cast<int>(24.f / frameTime);
    for (int i = 0; i < frames; ++i) {
        Vector3 p = runner->transform().position();
        p.z = std::min(p.z + 1.5f * frameTime, 15.f);
        runner->transform().SetPosition(p);
        Frames(1);
        gap = FlatDistance(a->transform().position(), p);
        // The first 12 s are left out because the chaser starts far behind. The time after the
        // runner has stopped is left to the final gap.
        if (static_cast<float>(i) * frameTime > 12.f && p.z < 15.f) worstLate = std::max(worstLate, gap);
    }
    EXPECT_LT(worstLate, 1.f) << "it keeps up on the heels of the runner";
    EXPECT_LT(gap, 0.1f) << "and reaches him once he stops";
    // The chaser still sets its destination every frame. Asking again for the same point must not
    // leave the agent pending or undo its arrival.
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasArrived());
}

TEST_F(NavAgentTest, SpeedChangesApplyOnTheNextStep) {
    NavMeshAgent* a = Agent({-15, 0, -12}, [](NavMeshAgent& x) {
        x.speed = 1.f;
        // At 100 m/s² a new speed is reached within a few hundredths of a second, so the readings
        // below show the top speed and not the run-up.
        x.acceleration = 100;
    });
    ASSERT_TRUE(a->SetDestination({15, 0, -12}));
    Seconds(1.f);
    EXPECT_NEAR(glm::length(a->velocity()), 1.f, 0.05f);
    // A plain field write with no call to tell the agent, so the new value has to be picked up by
    // the simulation itself.
    a->speed = 6;
    Seconds(1.f);
    EXPECT_NEAR(glm::length(a->velocity()), 6.f, 0.1f);
    a->speed = 0;  // what a stunned civilian gets
    Seconds(0.5f);
    EXPECT_LT(glm::length(a->velocity()), 0.01f);
}

TEST_F(NavAgentTest, TimeStoppedMeansNoWalking) {
    NavMeshAgent* a = Agent({-15, 0, -12});
    ASSERT_TRUE(a->SetDestination({15, 0, -12}));
    Seconds(0.5f);
    Time::SetTimeScale(0);
    const Vector3 p = a->transform().position();
    // Frames go on running here while game time stands still. The position must match exactly,
    // without even a small drift.
    Seconds(1.f);
    EXPECT_EQ(a->transform().position(), p);
    Time::SetTimeScale(1);
    Seconds(0.5f);
    // The path survives the pause; no new SetDestination is needed.
    EXPECT_GT(a->transform().position().x, p.x + 0.5f);
}

TEST_F(NavAgentTest, CrowdGrowsPastItsFirstSize) {
    std::vector<NavMeshAgent*> all;
    // Ten columns 1 m apart and seven rows 2 m apart, with x from -18 to -9 and z from -18 to -6.
    // Neighbours in a row stand shoulder to shoulder.
    for (int i = 0; i < 70; ++i)
        all.push_back(Agent(
            {-18.f + 0.5f * static_cast<float>(i % 10) * 2, 0, -18.f + 2.f * static_cast<float>(i / 10)}));
    EXPECT_EQ(nav->crowdAgentCount(), 70);
    for (NavMeshAgent* a : all) ASSERT_TRUE(a->SetDestination(a->transform().position() + Vector3(0, 0, 20)));
    Seconds(2.f);
    int moving = 0;
    for (NavMeshAgent* a : all) moving += glm::length(a->velocity()) > 0.5f;
    // Some may be held up in the press, so ten of the 70 are allowed to be slow.
    EXPECT_GT(moving, 60);
}

TEST_F(NavAgentTest, SceneUnloadDropsTheMeshAndSurvivorsJoinTheNext) {
    // Filled in by the scene function below and held as a Ref, so the test can ask after the
    // unload whether the agent is still alive.
    Ref<NavMeshAgent> survivor;
    SceneManager::RegisterScene("NavTestStreets", [&] {
        NavigationSystem::Get().BuildFrom(PlaneWithBox());
        GameObject* go = CreateGameObject("Survivor");
        go->transform().SetPosition({-10, 0, 0});
        survivor = go->AddComponent<NavMeshAgent>();
        DontDestroyOnLoad(go);
        // Belongs to the scene, unlike the survivor, and so must vanish when the next scene loads.
        CreateGameObject("Local")->AddComponent<NavMeshAgent>()->transform().SetPosition({5, 0, 10});
    });
    SceneManager::RegisterScene("NavTestEmpty", [] {});
    SceneManager::RegisterScene("NavTestIsland", [] {
        NavGeometry g;
        // 30 by 30 m around (100, 100) spans 85 to 115 on both axes, so the survivor's later goal
        // of (110, 105) lies well inside.
        g.AddQuad({100, 0, 100}, {30, 30});
        NavigationSystem::Get().BuildFrom(g);
    });
    ASSERT_TRUE(engine->LoadSceneNow(SceneManager::GetSceneByName("NavTestStreets").buildIndex));
    ASSERT_NE(nav->navMesh(), nullptr);
    EXPECT_EQ(nav->crowdAgentCount(), 2);

    SceneManager::LoadScene("NavTestEmpty");
    // LoadScene takes effect within the next frame, unlike the LoadSceneNow call above.
    Frames(1);
    EXPECT_EQ(nav->navMesh(), nullptr);
    ASSERT_TRUE(survivor);
    EXPECT_FALSE(survivor->isOnNavMesh());
    EXPECT_EQ(nav->agentCount(), 1) << "the scene's own agent went with it";

    // Moved to where the next scene will build its ground, so the survivor can be placed as soon
    // as that mesh exists.
    survivor->transform().SetPosition({100, 0, 100});
    SceneManager::LoadScene("NavTestIsland");
    Frames(1);
    ASSERT_NE(nav->navMesh(), nullptr);
    EXPECT_TRUE(survivor->isOnNavMesh());
    EXPECT_TRUE(survivor->SetDestination({110, 0, 105}));
}

TEST_F(NavAgentTest, DebugLinesShowTheMeshAndThePaths) {
    NavMeshAgent* a = Agent({-10, 0, 0});
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    // The path has to be worked out before there is anything to draw for it.
    Frames(2);
    DebugLines lines;
    nav->DrawDebug(lines);
    ASSERT_FALSE(lines.empty());
    int boundaryAlongBox = 0, pathLines = 0;
    bool pathStartsAtAgent = false;
    for (const DebugLine& l : lines.lines()) {
        // Both ends must lie near x = -2.5, which picks out lines running along that side of the
        // box and leaves out those that just touch it.
        if (l.color == kNavBoundaryColor && std::abs(l.a.x + 2.5f) < 0.3f && std::abs(l.b.x + 2.5f) < 0.3f)
            ++boundaryAlongBox;
        if (l.color == kNavPathColor) {
            // The increment comes after the comparison, so the first path line alone is checked
            // against the agent's position.
            if (pathLines++ == 0) pathStartsAtAgent = FlatDistance(l.a, a->transform().position()) < 0.01f;
        }
    }
    EXPECT_GT(boundaryAlongBox, 0) << "the mesh's outline runs a radius off the box";
    EXPECT_GE(pathLines, 2) << "round the box takes at least two segments";
    EXPECT_TRUE(pathStartsAtAgent);

    NavMeshPath path;
    ASSERT_TRUE(a->GetPath(path));
    EXPECT_NEAR(a->remainingDistance(), path.Length(), 1e-3f);
    EXPECT_NEAR(path.corners.back().x, 10, 0.01f);
}

// Two fields with a road between them; only its east end is a crossing.
class NavAreaMaskTest : public NavAgentTest {
protected:
    static constexpr NavArea kField = 1, kRoad = 3, kCrossing = 4;
    void SetUp() override {
        // Calls the engine fixture's SetUp and not its parent's, which would build the plane with
        // the island first.
        EngineFixture::SetUp();
        nav = &NavigationSystem::Get();
        NavGeometry g;
        // The fields run from z = -20 to -3 and from 3 to 20. The road fills the strip between
        // them from x = -20 to 14, and the crossing takes the rest up to x = 20.
        g.AddQuad({0, 0, -11.5f}, {40, 17}, kField);
        g.AddQuad({0, 0, 11.5f}, {40, 17}, kField);
        g.AddQuad({-3, 0, 0}, {34, 6}, kRoad);
        g.AddQuad({17, 0, 0}, {6, 6}, kCrossing);
        ASSERT_TRUE(nav->BuildFrom(g));
    }
};

TEST_F(NavAreaMaskTest, AnAgentKeepsToItsAreasAndCrossesWhereItMay) {
    struct Case {
        NavAreaMask mask;
        bool viaCrossing;
    };
    // The second mask leaves out kRoad, so the one way to the other field is the crossing at x =
    // 14 and beyond.
    const Case cases[] = {{kNavAllAreas, false},
                          {static_cast<NavAreaMask>(NavAreaBit(kField) | NavAreaBit(kCrossing)), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        NavMeshAgent* a = Agent({-10, 0, -10}, [&](NavMeshAgent& x) { x.areaMask = c.mask; });
        ASSERT_TRUE(a->SetDestination({-10, 0, 10}));
        float westmostOnRoad = 1e30f;
        const float took = RunUntil([&] { return a->hasArrived(); }, 30.f,
                                    [&] {
                                        const Vector3 p = a->transform().position();
                                        // Samples well inside the 6 m strip, away from its
                                        // borders. The smallest x seen there tells where the agent
                                        // crossed.
                                        if (std::abs(p.z) < 2.5f)
                                            westmostOnRoad = std::min(westmostOnRoad, p.x);
                                    });
        ASSERT_GT(took, 0);
        if (c.viaCrossing)
            EXPECT_GT(westmostOnRoad, 13.5f) << "stepped onto the road outside the crossing";
        else
            EXPECT_LT(westmostOnRoad, -8.f) << "free to walk straight across";
        // Clears the walker away so that the next case starts with an empty crowd.
        Destroy(a->gameObject());
        Frames(1);
    }
    // Sent onto the road by its edge, it heads for the nearest point of the field instead.
    NavMeshAgent* a = Agent({-10, 0, -10}, [](NavMeshAgent& x) { x.areaMask = NavAreaBit(kField); });
    // z = -2 is 1 m into the road. The destination is moved to the nearest allowed ground, the
    // field's border at z = -3, and can be read back at once.
    ASSERT_TRUE(a->SetDestination({-10, 0, -2}));
    EXPECT_LT(a->destination().z, -2.9f);
}

}  // namespace
