/*
 * Runs small components through a real engine and checks order, timing and lifetime: callbacks,
 * destruction, routines, delayed calls, game time, finds, transforms and scene loading. The
 * fixture owns the engine and ticks it through Frames and Seconds, so a test sets up objects, lets
 * time pass and compares counters or a journal. Several rules recur: destruction waits for the end
 * of the frame, a Ref empties when its object goes, and game time stands still at time scale 0.
 * Tests that replace the engine release the old one first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;

namespace {

// Records the order of its callbacks into a shared journal.
struct Probe : Behaviour {
    // Borrowed, and null means nothing is recorded. It must outlive the probe's callbacks, which
    // include OnDisable at engine teardown, or be set back to null first.
    std::vector<std::string>* journal = nullptr;
    std::string id = "p";
    // Entries read like "p:Awake": the id, a colon, the callback.
    void Note(const char* what) {
        if (journal) journal->push_back(id + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Overrides Update alone, so it belongs in one of the three dispatch lists; the dispatch list test
// relies on that.
struct Counter : Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
};

using CoreTest = EngineFixture;

TEST_F(CoreTest, LifecycleRunsInOrder) {
    std::vector<std::string> j;
    frameTime = 0.02f;  // exactly one fixed step a frame
    GameObject* go = Make("probe");
    {
        Engine::BuildScope build;
        auto* p = go->AddComponent<Probe>();
        p->journal = &j;  // set before Awake, the way scene set-up does
    }
    // Closing the build scope wakes and enables the component, but Start waits for the next frame,
    // where it runs ahead of the first FixedUpdate.
    EXPECT_EQ(j, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:FixedUpdate", "p:Update",
                                           "p:LateUpdate"}));
    j.clear();
    // Switching the object off already delivers OnDisable, so destroying it afterwards must add
    // OnDestroy only and not a second OnDisable.
    go->SetActive(false);
    Destroy(go);
    Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"p:OnDisable", "p:OnDestroy"}));
}

TEST_F(CoreTest, AwakeWaitsForActivationAndStartWaitsForEnable) {
    std::vector<std::string> j;
    GameObject* go = Make();
    go->SetActive(false);
    auto* p = go->AddComponent<Probe>();
    // Can be set after AddComponent without a build scope, because Awake does not run while the
    // object is inactive.
    p->journal = &j;
    p->SetEnabled(false);
    Frames(2);
    EXPECT_TRUE(j.empty());
    go->SetActive(true);
    // Awake depends only on the object being active, so it runs for a disabled component, and
    // OnEnable does not.
    EXPECT_EQ(j, (std::vector<std::string>{"p:Awake"}));
    Frames(1);
    EXPECT_EQ(j.size(), 1u) << "a disabled component neither starts nor updates";
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(j[1], "p:OnEnable");
    EXPECT_EQ(j[2], "p:Start");
    p->journal = nullptr;  // the journal goes before the engine's teardown calls OnDisable
}

TEST_F(CoreTest, ActiveInHierarchyFollowsParents) {
    GameObject* parent = Make("parent");
    GameObject* child = Make("child", &parent->transform());
    auto* c = child->AddComponent<Counter>();
    parent->SetActive(false);
    // The child's own flag stays set while the parent is off; only the combined state changes, and
    // that is what stops the updates.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    Frames(3);
    EXPECT_EQ(c->updates, 0);
    parent->SetActive(true);
    Frames(3);
    EXPECT_EQ(c->updates, 3);
    // Re-parenting under an inactive object deactivates too.
    GameObject* off = Make("off");
    off->SetActive(false);
    // The child was active until now. Moving it under an inactive parent must switch it off at
    // once, without a frame in between.
    child->transform().SetParent(&off->transform());
    EXPECT_FALSE(child->activeInHierarchy());
}

TEST_F(CoreTest, EmptyUpdatesLeaveTheDispatchList) {
    struct Empty : Behaviour {};
    for (int i = 0; i < 10; ++i) Make()->AddComponent<Empty>();
    Make()->AddComponent<Counter>();
    // A component that overrides none of the update callbacks must not stay in their lists. Of
    // eleven components only the Counter remains, and only in the Update list.
    Frames(2);
    EXPECT_EQ(engine->UpdateListSize(UpdatePhase::Fixed), 0u);
    EXPECT_EQ(engine->UpdateListSize(UpdatePhase::Update), 1u);
    EXPECT_EQ(engine->UpdateListSize(UpdatePhase::Late), 0u);
}

TEST_F(CoreTest, DestroyIsDeferredAndRefsEmpty) {
    GameObject* go = Make("doomed");
    GameObject* child = Make("child", &go->transform());
    auto* c = child->AddComponent<Counter>();
    // Refs rather than raw pointers, so they can be asked after the frame whether their targets
    // still exist. Destroying the parent takes the child and its component along.
    Ref<GameObject> rgo = go;
    Ref<Counter> rc = c;
    Destroy(go);
    EXPECT_TRUE(rgo) << "still alive until the end of the frame";
    EXPECT_EQ(FindGameObject("doomed"), nullptr) << "finds skip objects being destroyed";
    Frames(1);
    EXPECT_FALSE(rgo);
    EXPECT_FALSE(rc);
    EXPECT_EQ(engine->objects().size(), 0u);
}

TEST_F(CoreTest, DelayedDestroyUsesGameTime) {
    Ref<GameObject> r = Make();
    Destroy(r.Get(), 0.5f);
    Seconds(0.4f);
    EXPECT_TRUE(r);
    Time::SetTimeScale(0);
    // These 2 s add nothing to the delay: 0.4 s before and 0.2 s after make 0.6 s of game time,
    // just past the 0.5 s asked for.
    Seconds(2.f);
    EXPECT_TRUE(r) << "a paused game does not advance delayed destruction";
    Time::SetTimeScale(1);
    Seconds(0.2f);
    EXPECT_FALSE(r);
}

TEST_F(CoreTest, DestroyDuringUpdateOfAnotherObject) {
    struct Killer : Behaviour {
        Ref<GameObject> victim;
        void Update() override {
            // The Ref is empty once the victim is gone, so later frames skip the call.
            if (victim) Destroy(victim.Get());
        }
    };
    struct Suicide : Behaviour {
        void Update() override { Destroy(gameObject()); }
    };
    std::vector<Counter*> counters;
    for (int i = 0; i < 5; ++i) counters.push_back(Make()->AddComponent<Counter>());
    auto* k = Make()->AddComponent<Killer>();
    // The victim sits in the middle of the update list, and three more objects destroy themselves
    // in the same pass. Removing them must not make a neighbour miss an update or get two.
    k->victim = &counters[3]->gameObject();
    for (int i = 0; i < 3; ++i) Make()->AddComponent<Suicide>();
    Frames(1);
    Ref<Counter> survivor = counters[4];
    Frames(3);
    EXPECT_TRUE(survivor);
    // One update in the first frame and three after it. Of nine objects the victim and the three
    // that destroyed themselves are gone, which leaves four counters and the killer.
    EXPECT_EQ(survivor->updates, 4);
    EXPECT_EQ(engine->objects().size(), 5u);
}

TEST_F(CoreTest, OnDestroyMayDestroyMore) {
    struct Chain : Behaviour {
        Ref<GameObject> next;
        // Asks for a further destruction while the engine is already destroying. Each such request
        // must be served in the same pass, so a, b and c all go within one frame.
        void OnDestroy() override {
            if (next) Destroy(next.Get());
        }
    };
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    GameObject* c = Make("c");
    a->AddComponent<Chain>()->next = b;
    b->AddComponent<Chain>()->next = c;
    Destroy(a);
    Frames(1);
    EXPECT_EQ(engine->objects().size(), 0u);
}

// Routines that log where they got to, so a test can tell at which wait each one stands. Steps
// chains the three kinds of wait, Outer waits for another routine, and Forever ends only when
// something stops it.
struct Routines : Behaviour {
    std::vector<std::string> log;
    Routine Steps() {
        log.push_back("begin");
        co_await Wait(1.f);
        log.push_back("after game second");
        co_await WaitRealtime(1.f);
        log.push_back("after real second");
        co_await NextFrame();
        log.push_back("next frame");
    }
    Routine Sub() {
        co_await Wait(0.5f);
        log.push_back("sub");
    }
    Routine Outer() {
        co_await Sub();
        log.push_back("outer");
    }
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
};

TEST_F(CoreTest, RoutinesWaitOnGameAndRealTime) {
    auto* r = Make()->AddComponent<Routines>();
    r->StartRoutine(r->Steps());
    EXPECT_EQ(r->log, std::vector<std::string>{"begin"}) << "runs at once up to the first wait";
    Seconds(0.9f);
    EXPECT_EQ(r->log.size(), 1u);
    Time::SetTimeScale(0);
    Seconds(0.5f);
    EXPECT_EQ(r->log.size(), 1u) << "game-time waits stand still at time scale 0";
    Time::SetTimeScale(1);
    // 0.9 s plus 0.15 s of game time passes the 1 s wait; the half second at time scale 0 did not
    // count.
    Seconds(0.15f);
    ASSERT_EQ(r->log.size(), 2u);
    Time::SetTimeScale(0);
    Seconds(1.05f);
    // At least 3, because the frames left in this stretch may already have carried the routine
    // past its final NextFrame.
    ASSERT_GE(r->log.size(), 3u) << "real-time waits run at time scale 0";
    EXPECT_EQ(r->log[2], "after real second");
    Frames(1);
    EXPECT_EQ(r->log.back(), "next frame");
    // A routine that ran to its end is no longer counted.
    EXPECT_EQ(r->RoutineCount(), 0u);
}

TEST_F(CoreTest, NestedRoutineRunsToItsEndFirst) {
    auto* r = Make()->AddComponent<Routines>();
    r->StartRoutine(r->Outer());
    // Outer resumes only after Sub's 0.5 s wait has ended, so "sub" has to come first.
    Seconds(0.6f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"sub", "outer"}));
}

TEST_F(CoreTest, DeactivationAndDestroyStopRoutines) {
    auto* r = Make()->AddComponent<Routines>();
    r->StartRoutine(r->Forever());
    r->StartRoutine(r->Outer());
    Frames(2);
    const size_t ticks = r->log.size();
    // Both routines are in the middle of a wait here. Deactivation must drop them at once, before
    // another frame runs.
    r->gameObject().SetActive(false);
    EXPECT_EQ(r->RoutineCount(), 0u);
    EXPECT_EQ(engine->routines().Count(), 0u);
    Frames(3);
    EXPECT_EQ(r->log.size(), ticks);
    // Reactivating does not bring stopped routines back, so a new one is started to have something
    // for Destroy to stop.
    r->gameObject().SetActive(true);
    r->StartRoutine(r->Forever());
    Destroy(r->gameObject());
    Frames(1);
    // Asked of the engine, because r itself was destroyed at the end of that frame.
    EXPECT_EQ(engine->routines().Count(), 0u);
}

TEST_F(CoreTest, RoutineMayStopItselfAndWaitUntil) {
    struct Self : Behaviour {
        bool flag = false;
        int after = 0;
        Routine StopsSelf() {
            co_await NextFrame();
            // The call returns into the routine it has just stopped, so the coroutine's state must
            // stay alive until the next co_await. There it suspends and is not resumed, and after
            // stays 0.
            StopAllRoutines();  // stops this very routine: the rest never runs
            co_await NextFrame();
            ++after;
        }
        Routine Waits() {
            // The condition is checked again as frames pass, so setting the flag releases the
            // routine in the following frame.
            co_await WaitUntil([this] { return flag; });
            ++after;
        }
    };
    auto* s = Make()->AddComponent<Self>();
    s->StartRoutine(s->StopsSelf());
    Frames(3);
    EXPECT_EQ(s->after, 0);
    EXPECT_EQ(engine->routines().Count(), 0u);
    s->StartRoutine(s->Waits());
    Frames(3);
    EXPECT_EQ(s->after, 0);
    s->flag = true;
    Frames(1);
    EXPECT_EQ(s->after, 1);
}

// Delayed calls are named by member function pointer, so two separate methods let a test cancel or
// query one without the other.
struct Invoker : Behaviour {
    int fired = 0, repeats = 0;
    void Fire() { ++fired; }
    void Repeat() { ++repeats; }
};

TEST_F(CoreTest, InvokeCancelAndTimeScale) {
    auto* inv = Make()->AddComponent<Invoker>();
    inv->Invoke(&Invoker::Fire, 1.f);
    EXPECT_TRUE(inv->IsInvoking(&Invoker::Fire));
    EXPECT_FALSE(inv->IsInvoking(&Invoker::Repeat));
    Time::SetTimeScale(0);
    Seconds(3.f);
    EXPECT_EQ(inv->fired, 0) << "delayed calls run on game time";
    Time::SetTimeScale(1);
    Seconds(1.05f);
    EXPECT_EQ(inv->fired, 1);
    EXPECT_FALSE(inv->IsInvoking(&Invoker::Fire));

    inv->InvokeRepeating(&Invoker::Repeat, 0.f, 0.5f);
    inv->Invoke(&Invoker::Fire, 0.2f);
    // Cancels by method, so the repeating call set up beside it must go on.
    inv->CancelInvoke(&Invoker::Fire);
    Seconds(1.2f);
    EXPECT_EQ(inv->fired, 1);
    // With no delay and a 0.5 s interval the calls fall at 0, 0.5 and 1.0 s, so three fit into 1.2
    // s.
    EXPECT_EQ(inv->repeats, 3);
    // Without an argument it cancels whatever the component still has pending.
    inv->CancelInvoke();
    Seconds(1.f);
    EXPECT_EQ(inv->repeats, 3);
}

TEST_F(CoreTest, DestroyedOwnerCancelsInvokes) {
    // Counts outside the component, so a call that outlived its owner would still be seen.
    struct Reporter : Behaviour {
        int* runs = nullptr;
        void Fire() { ++*runs; }
    };
    int objectGoneRuns = 0, componentGoneRuns = 0, keptRuns = 0;
    auto make = [&](int& runs) {
        auto* r = Make()->AddComponent<Reporter>();
        r->runs = &runs;
        // Each owner gets one single and one repeating call, so both kinds are tested against a
        // destroyed owner.
        r->Invoke(&Reporter::Fire, 0.1f);
        r->InvokeRepeating(&Reporter::Fire, 0.2f, 0.1f);
        return r;
    };
    // One owner loses its whole object, the next only the component while its object lives on;
    // either must silence the calls.
    Destroy(make(objectGoneRuns)->gameObject());
    Destroy(make(componentGoneRuns));
    make(keptRuns);
    Seconds(0.55f);
    EXPECT_EQ(objectGoneRuns, 0);
    EXPECT_EQ(componentGoneRuns, 0);
    // The single call at 0.1 s and repeats at 0.2, 0.3, 0.4 and 0.5 s make five within 0.55 s.
    EXPECT_EQ(keptRuns, 5) << "the same calls run for an owner that lives";
}

TEST_F(CoreTest, TimeAdvancesWithClampAndFixedSteps) {
    struct Fixed : Behaviour {
        int steps = 0;
        void FixedUpdate() override {
            ++steps;
            // Inside a fixed step deltaTime is the step length, not the frame's 0.1 s.
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
        }
    };
    auto* f = Make()->AddComponent<Fixed>();
    frameTime = 0.1f;
    Frames(10);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4);
    EXPECT_EQ(Time::frameCount(), 10u);
    // 1 s of game time holds 50 steps of 0.02 s; the slack of one covers rounding when fractions
    // are summed.
    EXPECT_NEAR(f->steps, 50, 1);
    engine->Tick(5.f);  // a long hitch is clamped for game time
    EXPECT_LT(Time::time(), 1.5f);
    // Real time takes the hitch in full, 1 + 5 = 6 s, while game time gains less than 0.5 s.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 6.f, 1e-4);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), engine->time().maximumDeltaTime);
}

TEST_F(CoreTest, RandomRangesAreHalfOpenAndSeeded) {
    Random::InitState(7);
    std::vector<int> a;
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(100, 103);
        ASSERT_GE(v, 100);
        ASSERT_LT(v, 103);
        // 100 and 102 must both turn up, so the lower bound is included and the upper one, 103, is
        // not.
        sawMin |= v == 100;
        sawMax |= v == 102;
        a.push_back(v);
    }
    EXPECT_TRUE(sawMin && sawMax);
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    // The same seed has to give the same 2000 values in the same order, whatever was drawn in
    // between.
    Random::InitState(7);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(Random::Range(100, 103), a[static_cast<size_t>(i)]);
}

TEST_F(CoreTest, SameSeedSameRun) {
    // Builds a fresh engine for each run, so object order, time and the random state start alike
    // and the seed is the only difference.
    auto run = [this](uint32_t seed) {
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{.seed = seed});
        struct Walker : Behaviour {
            void Update() override {
                transform().Translate(Vector3(Random::Range(-1.f, 1.f), 0, Random::value()));
            }
        };
        for (int i = 0; i < 20; ++i) Make()->AddComponent<Walker>();
        Frames(100);
        Vector3 sum(0);
        for (auto& o : engine->objects()) sum += o->transform().position();
        // Summing the positions folds 20 walkers and 100 frames into one value. It is compared
        // exactly, so even a tiny drift between two runs with seed 99 fails.
        return sum;
    };
    const Vector3 a = run(99), b = run(99), c = run(100);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(CoreTest, LogLinesAreCaptured) {
    LogCapture cap;
    Log("Cash", 300);
    Log("plain");
    // The arguments are joined without a separator, so "Cash" and 300 become "Cash300".
    EXPECT_TRUE(cap.Contains("Cash300"));
    EXPECT_TRUE(cap.Contains("plain"));
    EXPECT_EQ(cap.Lines().size(), 2u);
}

TEST_F(CoreTest, LinesBelowTheEchoLevelStayOutOfTheTerminalButAreCaptured) {
    SetLogEcho(true);
    struct Case {
        LogLevel echoLevel;
        bool debugPrinted;
    };
    for (const Case c : {Case{LogLevel::Info, false}, Case{LogLevel::Debug, true}}) {
        SetLogLevel(c.echoLevel);
        LogCapture cap(true);
        testing::internal::CaptureStderr();
        LogDebug("col.gameObject.tag : ", "Vehicle");
        Log("Store: saved");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("col.gameObject.tag : Vehicle") != std::string::npos, c.debugPrinted) << err;
        EXPECT_NE(err.find("Store: saved"), std::string::npos);
        // The capture receives both lines whatever the echo level is; the level decides only what
        // reaches the terminal.
        EXPECT_EQ(cap.Lines(), (std::vector<std::string>{"col.gameObject.tag : Vehicle", "Store: saved"}));
    }
    // Level and echo are global settings, so they are put back for the tests that follow.
    SetLogLevel(LogLevel::Info);
    SetLogEcho(false);
}

TEST_F(CoreTest, LinesLoggedFromSeveralThreadsAtOnceArriveWholeAndAllOfThem) {
    // Four workers and the main thread log together, to a capture and to the terminal: every line
    // must arrive once, whole, and each thread's lines in the order it wrote them.
    constexpr int kThreads = 5, kLines = 400;
    // Padding makes the lines long enough for a torn or mixed one to show. It has no spaces, so %s
    // below reads it in one piece.
    const std::string pad(60, '.');
    SetLogEcho(true);
    LogCapture cap(true);
    testing::internal::CaptureStderr();
    auto logLines = [&](int t) {
        for (int i = 0; i < kLines; ++i) Log("t", t, " line ", i, " ", pad);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < kThreads; ++t) workers.emplace_back(logLines, t);
    // The main thread writes as number 0 while workers 1 to 4 are running, and joins them only
    // afterwards.
    logLines(0);
    for (auto& w : workers) w.join();
    const std::string err = testing::internal::GetCapturedStderr();
    SetLogEcho(false);

    auto check = [&](const std::vector<std::string>& lines, const char* where) {
        ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines)) << where;
        // Holds the next line number expected from each thread. Threads may interleave freely, but
        // within one thread the numbers must run 0, 1, 2 without a gap.
        std::vector<int> next(kThreads, 0);
        for (const std::string& l : lines) {
            int t = -1, i = -1;
            char rest[128] = {};
            // %127s leaves room for the terminator in the 128-byte buffer, and a result other than
            // 3 means the line did not arrive whole.
            ASSERT_EQ(std::sscanf(l.c_str(), "t%d line %d %127s", &t, &i, rest), 3) << where << ": " << l;
            ASSERT_TRUE(t >= 0 && t < kThreads) << l;
            EXPECT_EQ(i, next[static_cast<size_t>(t)]++) << where << ": " << l;
            EXPECT_EQ(rest, pad) << where << ": " << l;
        }
    };
    // Both copies must hold 5 * 400 = 2000 lines.
    check(cap.Snapshot(), "capture");
    std::vector<std::string> printed;
    std::istringstream in(err);
    for (std::string l; std::getline(in, l);) printed.push_back(l);
    check(printed, "terminal");
}

TEST_F(CoreTest, FindByNameTagAndType) {
    GameObject* a = Make("Player");
    a->SetTag("Player");
    GameObject* b = Make("Cop");
    b->SetTag("Human");
    GameObject* c = Make("Cop");
    c->SetTag("Human");
    c->AddComponent<Counter>();
    // An inactive object drops out of the finds by tag and by type, so b is the only "Human" left
    // and the Counter shows up only when inactive objects are asked for.
    c->SetActive(false);
    EXPECT_EQ(FindGameObject("Player"), a);
    EXPECT_EQ(FindWithTag("Human"), b);
    EXPECT_EQ(FindGameObjectsWithTag("Human").size(), 1u);
    EXPECT_EQ(FindObjectOfType<Counter>(), nullptr);
    EXPECT_NE(FindObjectOfType<Counter>(true), nullptr);
    c->SetActive(true);
    EXPECT_EQ(FindObjectsOfType<Counter>().size(), 1u);
    EXPECT_EQ(a->transform().Find("x"), nullptr);
}

// The finders read a list kept by tag: after tags are set, changed and cleared, objects made inactive
// and destroyed (which moves others in the object list), they answer what a scan over every object does.
TEST_F(CoreTest, FindingByTagMatchesAScanThroughRetagsAndDestruction) {
    const char* const tags[] = {"Untagged", "Player", "Human", "CheckPoint"};
    // The reference answer: the first match in object list order that is active in the hierarchy
    // and neither dormant nor being destroyed. The finder has to agree on the order too, not just
    // on the set.
    auto scanFirst = [](std::string_view tag) -> GameObject* {
        for (const auto& go : Engine::Get().objects())
            if (!go->isDestroying() && !go->isDormant() && go->activeInHierarchy() && go->tag() == tag)
                return go.get();
        return nullptr;
    };
    auto scanAll = [](std::string_view tag) {
        std::vector<GameObject*> out;
        for (const auto& go : Engine::Get().objects())
            if (!go->isDestroying() && !go->isDormant() && go->activeInHierarchy() && go->tag() == tag)
                out.push_back(go.get());
        return out;
    };
    // A fixed seed makes each run take the same 600 steps, so a failing step number can be
    // reproduced.
    std::mt19937 rng(7);
    std::vector<GameObject*> live;
    for (int step = 0; step < 600; ++step) {
        // Out of ten, 0 to 3 create, 4 to 6 retag, 7 toggles activity, and 8 and 9 destroy.
        // Creation outweighs destruction, so the set grows; an empty set always leads to a
        // creation, which keeps the modulo by live.size() valid.
        const int op = static_cast<int>(rng() % 10);
        if (op < 4 || live.empty()) {
            GameObject* go = Make("Thing");
            if (rng() % 2) go->SetTag(tags[rng() % 4]);
            live.push_back(go);
        } else if (op < 7) {
            live[rng() % live.size()]->SetTag(tags[rng() % 4]);
        } else if (op < 8) {
            GameObject* go = live[rng() % live.size()];
            go->SetActive(!go->activeSelf());
        } else {
            const size_t k = rng() % live.size();
            Destroy(live[k]);
            engine->Tick(1.f / 60.f);  // destruction happens at the end of the frame
            // Dropped from the list as well, since the pointer is dead after the tick and a later
            // step could otherwise pick it.
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        }
        // Compared after each step and for each tag, so a stale list is caught at the change that
        // caused it.
        for (const char* tag : tags) {
            ASSERT_EQ(FindWithTag(tag), scanFirst(tag)) << "step " << step << ", tag " << tag;
            ASSERT_EQ(FindGameObjectsWithTag(tag), scanAll(tag)) << "step " << step << ", tag " << tag;
        }
    }
}

TEST_F(CoreTest, TemplatesInstantiateWithCloneNamesAndSetUpBeforeAwake) {
    struct Setup : Behaviour {
        // seenAtAwake starts at -1, which tells an Awake that never ran from one that ran before
        // value was set.
        int value = 0, seenAtAwake = -1;
        void Awake() override { seenAtAwake = value; }
    };
    Template t{"Police", [](GameObject& root) {
                   root.SetTag("Human");
                   root.AddComponent<Setup>()->value = 7;
                   GameObject* hand = CreateGameObject("Hand", &root.transform());
                   hand->transform().SetLocalPosition({0, 1, 0});
               }};
    GameObject* parent = Make("parent");
    parent->transform().SetPosition({10, 0, 0});
    // The position is a world position even with a parent given: the instance lands at (1, 2, 3),
    // not shifted by the parent's (10, 0, 0).
    GameObject* p = Instantiate(t, Vector3(1, 2, 3), Euler(0, 90, 0), &parent->transform());
    EXPECT_EQ(p->name(), "Police(Clone)");
    EXPECT_EQ(p->transform().parent(), &parent->transform());
    EXPECT_NEAR(glm::distance(p->transform().position(), Vector3(1, 2, 3)), 0, 1e-4);
    EXPECT_EQ(p->GetComponent<Setup>()->seenAtAwake, 7);
    Transform* hand = p->transform().Find("Hand");
    ASSERT_NE(hand, nullptr);
    // The hand sits one unit above its root. A yaw of 90 leaves up unchanged, so it ends at (1, 3,
    // 3).
    EXPECT_NEAR(glm::distance(hand->position(), Vector3(1, 3, 3)), 0, 1e-4);
}

TEST_F(CoreTest, TransformHierarchyAndDirections) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    a->transform().SetPosition({5, 0, 0});
    a->transform().SetRotation(Euler(0, 90, 0));
    b->transform().SetPosition({5, 0, 2});
    // true keeps the world placement and recomputes the local one. With a turned by 90, its
    // forward is +X and its right is -Z, so an offset of +2 in Z becomes -2 along its right.
    b->transform().SetParent(&a->transform(), true);
    EXPECT_NEAR(glm::distance(b->transform().position(), Vector3(5, 0, 2)), 0, 1e-4)
        << "world placement kept";
    EXPECT_NEAR(glm::distance(b->transform().localPosition(), Vector3(-2, 0, 0)), 0, 1e-4);
    // Yaw +90 turns forward (+Z) to +X.
    EXPECT_NEAR(glm::distance(a->transform().forward(), Vector3(1, 0, 0)), 0, 1e-4);
    GameObject* c = Make("c");
    c->transform().SetLocalPosition({1, 0, 0});
    // false keeps the local numbers and lets the object move: one unit along a's right is -Z,
    // which takes it from (5, 0, 0) to (5, 0, -1).
    c->transform().SetParent(&a->transform(), false);
    EXPECT_NEAR(glm::distance(c->transform().position(), Vector3(5, 0, -1)), 0, 1e-4)
        << "local placement kept";
    a->transform().Translate({0, 0, 1});  // self space: along +X now
    EXPECT_NEAR(glm::distance(a->transform().position(), Vector3(6, 0, 0)), 0, 1e-4);
    a->transform().Translate({0, 0, 1}, Space::World);
    EXPECT_NEAR(glm::distance(a->transform().position(), Vector3(6, 0, 1)), 0, 1e-4);
    // c moved along with its parent to (6, 0, 0), so the target is slightly off straight ahead;
    // the dot product is about 0.998.
    c->transform().LookAt(Vector3(0, 0, 100));
    EXPECT_GT(glm::dot(c->transform().forward(), Vector3(0, 0, 1)), 0.99f);
    EXPECT_NEAR(glm::distance(a->transform().InverseTransformPoint(a->transform().TransformPoint({1, 2, 3})),
                              Vector3(1, 2, 3)),
                0, 1e-4);
    // Undoes the yaw of 90, after which local and world directions agree again.
    a->transform().Rotate(Vector3(0, -90, 0));
    EXPECT_NEAR(a->transform().eulerAngles().y, 0, 1e-3);
    EXPECT_NEAR(glm::distance(a->transform().TransformDirection(vec3::forward), vec3::forward), 0, 1e-4);
    EXPECT_EQ(&b->transform().root(), &a->transform());
    b->transform().SetParent(nullptr);
    // b was detached, so c is the only child left.
    EXPECT_EQ(a->transform().childCount(), 1);
}

TEST(MathTest, EulerRoundTripAndOrder) {
    // Compares rotations rather than angles, because several angle triples describe the same
    // rotation and a pitch of 300 need not come back as 300.
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(80, 200, 5), Vector3(0, 359, 0), Vector3(300, 45, 170)}) {
        const Quaternion q = Euler(e);
        const Quaternion back = Euler(EulerAngles(q));
        EXPECT_LT(Angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    // Roll first, then pitch, then yaw: the up vector of (pitch 90, yaw 90) points along -X... check forward.
    const Quaternion q = Euler(90, 90, 0);
    // Pitch acts before yaw: it turns forward to straight down, and a yaw about the vertical axis
    // then changes nothing.
    EXPECT_NEAR(glm::distance(q * vec3::forward, Vector3(0, -1, 0)), 0, 1e-4) << "positive pitch looks down";
    EXPECT_NEAR(glm::distance(Euler(0, 0, 90) * vec3::right, Vector3(0, 1, 0)), 0, 1e-4);
}

// Registers its scenes after the base set-up, because a new engine forgets the scenes registered
// before it. The builders capture nothing and reach the counter as a static, which therefore has
// to be reset for each test.
struct ScenesTest : EngineFixture {
    static inline int built = 0;
    void SetUp() override {
        EngineFixture::SetUp();
        built = 0;
        SceneManager::RegisterScene("TestA", [] {
            ++built;
            CreateGameObject("inA");
        });
        SceneManager::RegisterScene("TestB", [] {
            ++built;
            CreateGameObject("inB");
        });
    }
};

TEST_F(ScenesTest, AFreshEngineSeesNoSceneRegisteredBefore) {
    ASSERT_TRUE(SceneManager::GetSceneByName("TestA").IsValid());
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_FALSE(SceneManager::GetSceneByName("TestA").IsValid());
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 0);
    // RegisterScene returns the build index, and the first scene of a new engine gets 0.
    EXPECT_EQ(SceneManager::RegisterScene("TestB", [] {}), 0) << "build indices start over";
}

TEST_F(ScenesTest, SyncLoadAtEndOfFrameKeepsSurvivors) {
    ASSERT_TRUE(engine->LoadSceneNow(SceneManager::GetSceneByName("TestA").buildIndex));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TestA");
    GameObject* keeper = Make("keeper");
    // Only the parent is marked; its child has to survive the load along with it.
    DontDestroyOnLoad(keeper);
    Make("child", &keeper->transform());
    SceneManager::LoadScene("TestB");
    EXPECT_NE(FindGameObject("inA"), nullptr) << "the load waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(FindGameObject("inA"), nullptr);
    EXPECT_NE(FindGameObject("inB"), nullptr);
    EXPECT_NE(FindGameObject("keeper"), nullptr);
    EXPECT_NE(FindGameObject("child"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TestB");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, SceneManager::GetSceneByName("TestB").buildIndex);
    LogCapture cap;
    // An unknown name must leave the active scene alone and log a line that mentions the name.
    SceneManager::LoadScene("Nowhere");
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TestB");
    EXPECT_TRUE(cap.ContainsPart("Nowhere"));
}

TEST_F(ScenesTest, AsyncLoadHoldsAtNinetyPercent) {
    engine->LoadSceneNow(SceneManager::GetSceneByName("TestA").buildIndex);
    auto op = SceneManager::LoadSceneAsync("TestB");
    // Set before the first frame, so the load cannot activate by itself. Progress may then only
    // climb and has to stop at 0.9.
    op->allowSceneActivation = false;
    float last = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TestA");
    op->allowSceneActivation = true;
    // One frame is enough once activation is allowed, since the loading itself is already
    // finished.
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TestB");
}

// A scene built in three steps, the second waiting twice for "another thread", each making a Counter.
struct SteppedScenesTest : ScenesTest {
    // Static, so the scene steps can reach it without a capture and it is still there when probes
    // report during engine teardown.
    static inline std::vector<std::string> journal;
    static inline int waits = 0;
    void SetUp() override {
        ScenesTest::SetUp();
        journal.clear();
        waits = 2;
        SceneManager::RegisterScene("Stepped", SceneManager::StepsBuilder([] {
                                        // Returns a step that builds one object with a Probe and a
                                        // Counter. A step returning true is finished; one
                                        // returning false is called again.
                                        auto made = [](const char* name) {
                                            return [name] {
                                                GameObject* go = CreateGameObject(name);
                                                auto* p = go->AddComponent<Probe>();
                                                p->journal = &journal;
                                                p->id = name;
                                                go->AddComponent<Counter>();
                                                return true;
                                            };
                                        };
                                        SceneSteps s;
                                        // With waits at 2 the middle step sees 1, 0 and then -1,
                                        // so it fails twice and finishes on its third call.
                                        s.steps = {made("one"), [] { return --waits < 0; }, made("two")};
                                        s.activate = [] { journal.push_back("activate"); };
                                        return s;
                                    }));
    }
};

TEST_F(SteppedScenesTest, BuildsInTheBackgroundAndWakesOnlyAtActivation) {
    engine->LoadSceneNow(SceneManager::GetSceneByName("TestA").buildIndex);
    // Put into the old scene to show that it keeps updating while the new one is being built.
    auto* old = FindGameObject("inA")->AddComponent<Counter>();
    auto op = SceneManager::LoadSceneAsync("Stepped");
    op->allowSceneActivation = false;
    std::vector<int> percent;
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        percent.push_back(static_cast<int>(std::lround(op->progress() * 100)));
    }
    // One step a frame, the waiting step three frames.
    EXPECT_EQ(percent, (std::vector<int>{30, 30, 30, 60, 90, 90, 90, 90}));
    EXPECT_TRUE(journal.empty()) << "nothing the steps made woke";
    EXPECT_EQ(FindGameObject("one"), nullptr) << "the finds do not see a scene still loading";
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(old->updates, 8) << "the old scene plays on";
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TestA");

    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Stepped");
    EXPECT_EQ(FindGameObject("inA"), nullptr);
    ASSERT_NE(FindGameObject("two"), nullptr);
    // The scene's own activate runs before the first Awake. Then the objects wake in the order the
    // steps built them, each with Awake and OnEnable together.
    EXPECT_EQ(journal, (std::vector<std::string>{"activate", "one:Awake", "one:OnEnable", "two:Awake",
                                                 "two:OnEnable"}));
    Frames(1);
    // One update, not two: the frame that activates the scene does not update its objects yet.
    EXPECT_EQ(FindGameObject("one")->GetComponent<Counter>()->updates, 1);
}

TEST_F(SteppedScenesTest, ALoadNowDropsTheBackgroundBuild) {
    engine->LoadSceneNow(SceneManager::GetSceneByName("TestA").buildIndex);
    auto op = SceneManager::LoadSceneAsync("Stepped");
    Frames(1);
    // Counts inA and the object built by the first step, which is in the list although the finds
    // do not see it. After the load only inB is left, so the count has to fall.
    const size_t before = engine->objects().size();
    ASSERT_FALSE(engine->objects().empty());
    SceneManager::LoadScene("TestB");
    Frames(1);
    EXPECT_FALSE(engine->isLoading());
    EXPECT_FALSE(op->isDone()) << "the dropped load never completes";
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TestB");
    EXPECT_LT(engine->objects().size(), before) << "what the steps built went";
    // Further frames would let a build that had merely been held back go on and finish. The
    // journal also shows that the dropped probes got no callback, not even OnDestroy.
    Frames(10);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TestB");
}

TEST_F(SteppedScenesTest, ASyncLoadRunsEveryStepAtOnce) {
    // Makes the middle step return false 50 times. A load that must finish within one call has to
    // keep calling the step, since no frame passes to retry it.
    waits = 50;
    ASSERT_TRUE(engine->LoadSceneNow(SceneManager::GetSceneByName("Stepped").buildIndex));
    EXPECT_EQ(journal.front(), "activate");
    EXPECT_NE(FindGameObject("one"), nullptr);
    EXPECT_NE(FindGameObject("two"), nullptr);
}

}  // namespace
