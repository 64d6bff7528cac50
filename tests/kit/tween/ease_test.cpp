/*
 * Pins down the easing curves behind Evaluate(ease, t), which maps progress from 0 to 1 onto an
 * eased value. Some tests hold for the whole enum: the ends, the clamp and the symmetry between
 * the In, Out and InOut forms. Others compare single curves with values worked out from their
 * formulas, or look at the shape, such as overshoot or steady rise. Family relies on the numeric
 * order of the enum.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math.h"
#include "kit/tween/ease.h"

using namespace sky::kit;

namespace {

constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InQuad,       Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
    Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart,
    Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack, Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce, Ease::InOutBounce,
};
// An ease added to the enum and to kEaseCount but not to this list stops the build, so the end
// checks cannot miss it.
static_assert(std::size(kAll) == kEaseCount);

// Needs Linear at 0, followed by groups of three in the order In, Out, InOut. Family(1) is 4,
// InCubic, and 5 and 6 are then its Out and InOut forms.
Ease Family(int i) { return static_cast<Ease>(1 + 3 * i); }  // InQuad, InCubic, ...

TEST(Ease, EveryCurveRunsFromZeroToOneWithoutJumpsAtTheEnds) {
    for (Ease e : kAll) {
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_EQ(Evaluate(e, 0.f), 0.f);
        EXPECT_EQ(Evaluate(e, 1.f), 1.f);
        // The formula itself must meet the ends, not only the clamp.
        EXPECT_NEAR(Evaluate(e, 1e-4f), 0.f, 2e-3f);
        // The tolerance leaves room for the exponential curves: 2^(10(t - 1)), which gives 2^-5 at
        // one half, is still about 0.00098 at the start.
        EXPECT_NEAR(Evaluate(e, 1.f - 1e-4f), 1.f, 2e-3f);
        // Outside [0, 1] the progress is clamped.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.f);
    }
}

// Out is In turned by half a circle: for the quadratic at t = 0.25, 1 - 0.75 * 0.75 = 0.4375.
TEST(Ease, OutMirrorsInAndInOutJoinsBothHalves) {
    for (int f = 0; f < 8; ++f) {
        const Ease in = Family(f);
        const Ease out = static_cast<Ease>(static_cast<int>(in) + 1);
        const Ease inOut = static_cast<Ease>(static_cast<int>(in) + 2);
        SCOPED_TRACE(std::string(EaseName(in)));
        EXPECT_NEAR(Evaluate(inOut, 0.5f), 0.5f, 1e-5f);
        for (float t = 0.05f; t < 1.f; t += 0.05f) {
            EXPECT_NEAR(Evaluate(out, t), 1.f - Evaluate(in, 1.f - t), 1e-5f) << t;
            // Point symmetry of the in-out form about (0.5, 0.5).
            EXPECT_NEAR(Evaluate(inOut, t), 1.f - Evaluate(inOut, 1.f - t), 1e-5f) << t;
        }
    }
}

TEST(Ease, KnownValuesOfTheStandardCurves) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Worked from the usual formulas: OutCubic is 1 - 0.5^3 = 0.875, InOutQuad is 2 * 0.25^2 =
    // 0.125, and OutBounce at one half is 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::OutSine, 0.5f, std::sin(sky::kPi / 4.f)},
        {Ease::InExpo, 0.5f, std::exp2(-5.f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1.f / 2.75f, 1.f},  // first touch-down
        {Ease::InBack, 0.5f, -0.0876975f},    // dips below the start
        {Ease::OutElastic, 0.1f, 1.25f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " " << c.t;
}

TEST(Ease, OutBackOvershootsAboutTenPercentNearSixTenthsThenSettles) {
    float peak = 0, peakAt = 0;
    // Samples a thousandth apart place the peak far more finely than the 0.02 allowed for it.
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.f;
        const float v = Evaluate(Ease::OutBack, t);
        if (v > peak) peak = v, peakAt = t;
    }
    EXPECT_NEAR(peakAt, 0.58f, 0.02f);
    EXPECT_NEAR(peak, 1.1f, 0.005f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.6f), 1.f);
    // After the peak it falls back monotonically onto the target.
    for (float t = 0.6f; t < 1.f; t += 0.01f)
        EXPECT_GE(Evaluate(Ease::OutBack, t), Evaluate(Ease::OutBack, t + 0.01f));
    EXPECT_LT(Evaluate(Ease::OutBack, 0.95f), 1.01f);
}

TEST(Ease, PlainCurvesStayWithinTheRangeAndRise) {
    // Back, Elastic and Bounce are left out, since they overshoot or fall back on the way.
    const Ease plain[] = {Ease::InQuad,  Ease::OutQuart,   Ease::InOutCubic, Ease::InOutSine,
                          Ease::OutExpo, Ease::InOutQuart, Ease::InSine};
    for (Ease e : plain) {
        // Starting from 0 also demands that the first sample is not negative.
        float last = 0;
        for (int i = 1; i <= 100; ++i) {
            const float v = Evaluate(e, i / 100.f);
            EXPECT_GE(v, last) << EaseName(e) << " " << i;
            EXPECT_LE(v, 1.f);
            last = v;
        }
    }
}

TEST(Ease, NamesMatchTheEnumerators) {
    EXPECT_EQ(EaseName(Ease::Linear), "Linear");
    EXPECT_EQ(EaseName(Ease::OutBack), "OutBack");
    EXPECT_EQ(EaseName(Ease::InOutBounce), "InOutBounce");
}

}  // namespace
