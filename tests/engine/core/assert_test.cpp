#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"

using namespace sky;

namespace {

class ContractDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(SKYLINE_NO_ASSERTS)
        GTEST_SKIP() << "built with SKYLINE_ASSERTS=OFF";
#endif
        // The child re-runs the test from the start, so engine threads started before the fork cannot
        // leave it stuck. Under a user-mode emulator with no binfmt entry the runner cannot be started
        // again: the arm64 test preset asks for "fast" instead, which is safe there since ctest runs
        // each case in a process of its own, before any engine thread is up.
        if (!std::getenv("GTEST_DEATH_TEST_STYLE")) GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(ContractDeathTest, AFailedCheckNamesThePlaceTheConditionAndTheMessage) {
    const int lanes = 2;
    EXPECT_DEATH(SKY_ASSERT(lanes == 3, "three lanes"),
                 R"re(assert_test\.cpp:[0-9]+: check failed: lanes == 3 \(three lanes\))re");
}

TEST_F(ContractDeathTest, AHeldCheckEvaluatesItsConditionOnce) {
    int calls = 0;
    SKY_ASSERT(++calls == 1, "counted once");
    EXPECT_EQ(calls, 1);
}

TEST_F(ContractDeathTest, BrokenEngineContractsAbort) {
    EXPECT_DEATH(Engine::Get(), "no engine running");
    EXPECT_DEATH(
        {
            Engine first;
            Engine second;
        },
        "only one engine at a time");
    EXPECT_DEATH(
        {
            Engine engine;
            Ref<GameObject> gone(engine.CreateGameObject("Gone"));
            engine.Destroy(gone.Get());
            engine.Tick(0.02f);
            static_cast<void>(gone->name());
        },
        "dereferencing an empty Ref");
    EXPECT_DEATH(
        {
            Engine engine;
            engine.EndBuild();
        },
        "EndBuild without BeginBuild");
}

}  // namespace
