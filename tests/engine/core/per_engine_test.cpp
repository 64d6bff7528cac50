// Per-engine state: kept while its engine runs, gone with it.
#include "engine/core/per_engine.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace sky::test {
namespace {

struct Tally {
    int count = 0;
};

using PerEngineTest = EngineFixture;

TEST_F(PerEngineTest, KeepsItsValueForTheEngineAndAFreshEngineStartsOver) {
    PerEngine<Tally>::Get().count = 3;
    ++PerEngine<Tally>::Get().count;
    EXPECT_EQ(PerEngine<Tally>::Get().count, 4);
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_EQ(PerEngine<Tally>::Get().count, 0);
}

}  // namespace
}  // namespace sky::test
