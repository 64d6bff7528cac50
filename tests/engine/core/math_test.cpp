/*
 * Checks the angle and vector helpers, mostly through tables of inputs and expected degrees
 * compared within a small tolerance. No engine or fixture is needed, so the tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math.h"

using namespace sky;

namespace {

TEST(MathTest, DeltaAngleTakesTheShortWayRound) {
    struct Case {
        float from, to, want;
    };
    // Results lie in (-180, 180], so a half turn is +180 from either side: 0 to -180 gives 180,
    // not -180. Whole turns drop out: -725 to 0 is 725, less two turns, 5.
    const Case cases[] = {
        {0, 90, 90},    {90, 0, -90},     {170, -170, 20}, {-170, 170, -20}, {350, 10, 20},
        {10, 350, -20}, {0, 180, 180},    {180, 0, 180},   {0, -180, 180},   {0, 540, 180},
        {720, 45, 45},  {-725, 0, 5},     {30, 30, 0},     {0, 181, -179},   {0, -179.5f, -179.5f},
        {-90, 270, 0},  {1080, -1080, 0}, {45, -315, 0},   {359, 1, 2},      {1, 359, -2},
    };
    for (const Case& c : cases) {
        const float d = DeltaAngle(c.from, c.to);
        EXPECT_NEAR(d, c.want, 1e-4f) << c.from << " -> " << c.to;
        // The tolerance above would let a value just past 180 through; these exact bounds do not.
        EXPECT_GT(d, -180.f) << c.from << " -> " << c.to;
        EXPECT_LE(d, 180.f) << c.from << " -> " << c.to;
    }
}

TEST(MathTest, YawOfReadsTheCompassAboutUp) {
    struct Case {
        Vector3 dir;
        float want;
    };
    // Height must not count: {3, 7, 3} reads 45 just as {1, 0, 1} does.
    const Case cases[] = {{{0, 0, 1}, 0},  {{1, 0, 0}, 90}, {{-1, 0, 0}, -90},    {{0, 0, -1}, 180},
                          {{1, 0, 1}, 45}, {{3, 7, 3}, 45}, {{-2, -5, -2}, -135}, {{0, 1, 1e-3f}, 0}};
    for (const Case& c : cases) EXPECT_NEAR(YawOf(c.dir), c.want, 1e-3f) << c.want;
    // A yaw turns +Z onto the direction it reads.
    const Vector3 turned = Euler(0, 30, 0) * vec3::forward;
    EXPECT_NEAR(YawOf(turned), 30.f, 1e-3f);
}

TEST(MathTest, FlatDropsOnlyTheHeight) {
    EXPECT_EQ(Flat({1.5f, -7, 2.25f}), Vector3(1.5f, 0, 2.25f));
    EXPECT_EQ(Flat({0, 3, 0}), vec3::zero);
}

TEST(MathTest, AngleConstantsConvertBothWays) {
    EXPECT_FLOAT_EQ(kPi, static_cast<float>(std::acos(-1.0)));
    EXPECT_FLOAT_EQ(180.f * kDegToRad, kPi);
    EXPECT_FLOAT_EQ(kPi * kRadToDeg, 180.f);
    EXPECT_FLOAT_EQ(glm::radians(57.f), 57.f * kDegToRad);
}

}  // namespace
