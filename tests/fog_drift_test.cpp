// The fog drift that follows the firefly's x coordinate.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "objects/fog_drift.h"
#include "test_support.h"

namespace {

// The fog density and its two direction flags are globals, so they are reset before each test and
// again afterwards, keeping changes from reaching other tests.
class FogDriftTest : public ::testing::Test {
protected:
    void SetUp() override { resetProcessState(); }
    void TearDown() override { resetProcessState(); }
};

// Adds in double and rounds to float once, giving the exact value the EXPECT_EQ checks below
// compare with.
float step(float density, double delta) { return static_cast<float>(static_cast<double>(density) + delta); }

struct FogCase {
    const char* name;
    float x;
    float densityBefore;
    bool thinningBefore, thickeningBefore;
    float densityAfter;
    bool thinningAfter, thickeningAfter;
};

TEST_F(FogDriftTest, OneCallSetsTheDirectionAndStepsTowardsItsBound) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Position picks the direction and density decides whether a step is taken. At x = -300 a
    // density of 0.015 is already past the upper bound, so it stays put although thickening is
    // switched on.
    const FogCase cases[] = {
        // -109.8 as a float lies just below -109.8, so the boundary itself thickens.
        {"boundary thickens", -109.8f, 0.005f, false, false, step(0.005f, 0.0001), false, true},
        {"just east thins", -109.79f, 0.015f, false, false, step(0.015f, -0.0001), true, false},
        {"far west thickens", -300.0f, 0.005f, true, false, step(0.005f, 0.0001), false, true},
        {"thick fog in the west stays", -300.0f, 0.015f, false, false, 0.015f, false, true},
        {"thin fog in the east stays", 50.0f, 0.0054f, false, false, 0.0054f, true, false},
        {"NaN keeps thinning", nan, 0.015f, true, false, step(0.015f, -0.0001), true, false},
        {"NaN keeps thickening", nan, 0.005f, false, true, step(0.005f, 0.0001), false, true},
        {"NaN without a direction does nothing", nan, 0.015f, false, false, 0.015f, false, false},
    };
    for (const FogCase& c : cases) {
        SCOPED_TRACE(c.name);
        fogDensity = c.densityBefore;
        fogThinning = c.thinningBefore;
        fogThickening = c.thickeningBefore;
        // Only x varies between the cases; y and z are fixed fillers.
        updateFog({c.x, 7.0f, -3.0f});
        EXPECT_EQ(fogDensity, c.densityAfter);
        EXPECT_EQ(fogThinning, c.thinningAfter);
        EXPECT_EQ(fogThickening, c.thickeningAfter);
    }
}

TEST_F(FogDriftTest, ThinningFromTheStartStopsAtOrJustBelowTheLowerBound) {
    // The count of 96 below holds only from this start value.
    ASSERT_EQ(fogDensity, 0.015f);
    float previous = fogDensity;
    int steps = 0;
    for (; steps < 1000; ++steps) {
        previous = fogDensity;
        updateFog({0.0f, 0.0f, 0.0f});
        // An unchanged density means the drift has stopped. That last call is not counted, and the
        // limit of 1000 keeps a drift that never stops from hanging the test.
        if (fogDensity == previous)
            break;
    }
    // 0.015 down to 0.0054: 96 steps, the last one taken from above 0.0055.
    EXPECT_EQ(steps, 96);
    EXPECT_LE(fogDensity, 0.0055f);
    EXPECT_NEAR(fogDensity, 0.0054f, 1e-6f);
}

TEST_F(FogDriftTest, ThickeningStopsOnceTheUpperBoundIsReachedAtMostOneStepAbove) {
    fogDensity = 0.0054f;
    float beforeLastStep = fogDensity;
    for (int i = 0; i < 1000; ++i) {
        const float before = fogDensity;
        updateFog({-200.0f, 0.0f, 0.0f});
        if (fogDensity == before)
            break;
        // Reached only after a real change, so it ends up holding the density from before the
        // final step.
        beforeLastStep = before;
    }
    // Float rounding decides whether the 46th step from 0.0054 already reaches 0.01, so the result
    // is bracketed instead of matched exactly.
    EXPECT_LT(static_cast<double>(beforeLastStep), 0.01);
    EXPECT_GE(static_cast<double>(fogDensity), 0.01);
    EXPECT_LT(static_cast<double>(fogDensity), 0.01 + 0.0001 + 1e-7);
}

}  // namespace
