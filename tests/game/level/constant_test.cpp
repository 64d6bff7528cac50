// The store accessors for sound, music, wallet, score and control scheme.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>

#include "engine/store/prefs.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;
namespace keys = sky::prefs_keys;

namespace {

using ConstantTest = EngineFixture;

// The key count is checked last, after each getter above has run, so a getter that stored its
// default on first read would raise it above 0.
TEST_F(ConstantTest, AFreshInstallationReadsTheDefaultsWithoutWritingAnyKey) {
    EXPECT_EQ(Constant::GetTotalCash(), 0);
    EXPECT_EQ(Constant::GetTotalScore(), 0);
    EXPECT_TRUE(Constant::isSoundOn());
    EXPECT_TRUE(Constant::isMusicOn());
    EXPECT_EQ(Constant::GetVehicleControl(), "joystick");
    EXPECT_EQ(Prefs::Current().KeyCount(), 0u);  // keys appear only when first written
}

// One row of a wallet or score table: the value put in the store, the argument passed to the
// accessor, and the value read back. The consuming test subtracts amount, the other two add it.
struct SumCase {
    int stored;
    int amount;
    int expected;
};

// The clamp applies to the true sum, not to the operands: INT_MAX - 10 plus 100 stops at INT_MAX,
// while INT_MAX plus INT_MIN fits and gives exactly -1.
TEST_F(ConstantTest, AddCashAddsAnySignAndSaturatesInsteadOfOverflowing) {
    const SumCase cases[] = {
        {0, 1000, 1000},
        {300, 250, 550},
        {100, -300, -200},  // no lower bound
        {INT_MAX - 10, 100, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN + 10, -100, INT_MIN},
        {INT_MAX, INT_MIN, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " + " << c.amount);
        // Seeding the key directly starts each row from its exact value, whatever the row before
        // left there.
        Prefs::SetInt(keys::TotalCash, c.stored);
        Constant::AddCash(c.amount);
        EXPECT_EQ(Prefs::GetInt(keys::TotalCash), c.expected);
        EXPECT_EQ(Constant::GetTotalCash(), c.expected);
    }
}

// Despite its name the setter accumulates: 1000 stored and 150 passed reads back as 1150, and
// passing 0 changes nothing.
TEST_F(ConstantTest, SetTotalScoreAddsToTheStoredScoreAndSaturates) {
    const SumCase cases[] = {
        {1000, 150, 1150},
        {0, 0, 0},
        {INT_MAX - 1, 2, INT_MAX},
        {INT_MIN, -1, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " + " << c.amount);
        Prefs::SetInt(keys::TotalScore, c.stored);
        Constant::SetTotalScore(c.amount);
        EXPECT_EQ(Constant::GetTotalScore(), c.expected);
    }
    // This test never writes the wallet, so the fallback of -1 comes back; a score written to the
    // wrong key would show here.
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash, -1), -1);  // the wallet is another key
}

// The result is held between 0 and INT_MAX: 300 - 500 gives 0, and a negative cost pays in, so 300
// - (-200) gives 500.
TEST_F(ConstantTest, ConsumeTotalCashNeverLeavesTheWalletNegative) {
    const SumCase cases[] = {
        {300, 500, 0},         {300, 300, 0},         {300, 200, 100}, {0, 1, 0},
        {-50, 0, 0},                                   // a wallet already below 0 comes back to 0
        {300, -200, 500},      {1, INT_MIN, INT_MAX},  // the difference would not fit in an int
        {INT_MIN, INT_MAX, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " - " << c.amount);
        Prefs::SetInt(keys::TotalCash, c.stored);
        Constant::ConsumeTotalCash(c.amount);
        EXPECT_EQ(Constant::GetTotalCash(), c.expected);
    }
}

// A cached wallet would fail here: after the direct write of 50, adding 25 must give 75, not 125.
TEST_F(ConstantTest, EveryCallReadsTheStoreAsItIsNow) {
    Constant::AddCash(100);
    Prefs::SetInt(keys::TotalCash, 50);  // the daily bonus writes the wallet directly
    EXPECT_EQ(Constant::GetTotalCash(), 50);
    Constant::AddCash(25);
    EXPECT_EQ(Constant::GetTotalCash(), 75);
    Prefs::DeleteKey(keys::TotalCash);
    EXPECT_EQ(Constant::GetTotalCash(), 0);

    Constant::setSound(1);
    Prefs::SetInt(keys::sound, 0);
    EXPECT_TRUE(Constant::isSoundOn());
    Constant::SetVehicleControl("tilt");
    Prefs::SetString(keys::VehicleControl, "buttons");
    EXPECT_EQ(Constant::GetVehicleControl(), "buttons");
}

// The stored switch is inverted, 0 for on and 1 for off, so the toggle writes 1 while sound is on.
// The -1 fallback tells a stored 0 from a missing key.
TEST_F(ConstantTest, TogglingSoundTwiceFromTheMenuReturnsSoundToZero) {
    auto toggle = [] { Constant::setSound(Constant::isSoundOn() ? 1 : 0); };
    toggle();
    EXPECT_FALSE(Constant::isSoundOn());
    EXPECT_EQ(Prefs::GetInt(keys::sound, -1), 1);
    toggle();
    EXPECT_TRUE(Constant::isSoundOn());
    EXPECT_EQ(Prefs::GetInt(keys::sound, -1), 0);
}

TEST_F(ConstantTest, AnyNonZeroSwitchValueMeansOff) {
    for (int v : {1, 2, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(v);
        Constant::setSound(v);
        Constant::setMusic(v);
        EXPECT_FALSE(Constant::isSoundOn());
        EXPECT_FALSE(Constant::isMusicOn());
    }
    // A switch stored as another kind reads as absent, so as on.
    Prefs::SetFloat(keys::sound, 1.f);
    Prefs::SetString(keys::music, "1");
    // The loop left INT_MAX, meaning off, in both keys, so reading on here shows that the value of
    // another kind took its place.
    EXPECT_TRUE(Constant::isSoundOn());
    EXPECT_TRUE(Constant::isMusicOn());
}

// The key names differ only in the case of their first letter. Writing either one must neither
// change the other nor alter what its reader reports.
TEST_F(ConstantTest, TheMenuSwitchesAreOtherKeysThanTheConstantSwitches) {
    Prefs::SetInt(keys::Music, 0);  // main menu turns its music off
    EXPECT_TRUE(Constant::isMusicOn());
    Prefs::SetInt(keys::Music, 1);
    Constant::setMusic(1);
    EXPECT_FALSE(Constant::isMusicOn());
    EXPECT_EQ(Prefs::GetInt(keys::Music), 1);

    Prefs::SetInt(keys::Sound, 1);
    EXPECT_TRUE(Constant::isSoundOn());
    Constant::setSound(0);
    EXPECT_EQ(Prefs::GetInt(keys::Sound), 1);
}

TEST_F(ConstantTest, TheControlSchemeIsPassedThroughUnchecked) {
    Constant::SetVehicleControl("wobble");
    EXPECT_EQ(Constant::GetVehicleControl(), "wobble");
    Constant::SetVehicleControl("");  // stored, so not the default
    EXPECT_EQ(Constant::GetVehicleControl(), "");
    Prefs::SetInt(keys::VehicleControl, 2);  // another kind: read as absent
    EXPECT_EQ(Constant::GetVehicleControl(), "joystick");
}

TEST_F(ConstantTest, TheWalletSurvivesARestartOfTheGame) {
    char tmpl[] = "/tmp/skyline-constant-XXXXXX";
    // mkdtemp writes the generated name over the X's, so the template has to be a writable array
    // rather than a pointer to a literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    Prefs::Open(dir);
    Constant::AddCash(1000);
    Constant::ConsumeTotalCash(250);
    Constant::SetTotalScore(40);
    Constant::SetVehicleControl("tilt");
    Frames(1);

    // Moving to the memory store first and reading 0 shows that the later 750, which is 1000 -
    // 250, comes from the directory and not from values still held in the process.
    Prefs::UseMemory();
    EXPECT_EQ(Constant::GetTotalCash(), 0);
    Prefs::Open(dir);
    EXPECT_EQ(Constant::GetTotalCash(), 750);
    EXPECT_EQ(Constant::GetTotalScore(), 40);
    EXPECT_EQ(Constant::GetVehicleControl(), "tilt");
    // The store leaves the directory before it is deleted.
    Prefs::UseMemory();
    std::filesystem::remove_all(dir);
}

// Stored values are found by these exact strings, so a change of format would lose them. The
// separator also keeps pairs apart: (1, 10) gives 1_10, where (11, 0) would give 11_0.
TEST(PrefsKeysTest, ComposedKeysAreDecimalWithoutPadding) {
    EXPECT_EQ(keys::MissionMode_(2), "MissionMode_2");
    EXPECT_EQ(keys::MissionModeStars_(1, 10), "MissionModeStars_1_10");
    EXPECT_EQ(keys::MissionModeStars_(3, 7), "MissionModeStars_3_7");
    EXPECT_EQ(keys::luckyLevelStatus(0), "luckyLevelStatus0");
    EXPECT_EQ(keys::luckyLevelStatus(12), "luckyLevelStatus12");
    EXPECT_EQ(keys::Vehicle_(0), "Vehicle_0");
    EXPECT_EQ(keys::Color_(11), "Color_11");
    EXPECT_EQ(keys::nt_(4), "nt_4");
}

}  // namespace
