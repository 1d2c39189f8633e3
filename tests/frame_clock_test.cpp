#include <gtest/gtest.h>

#include "frame/frame_clock.h"

TEST(FrameClock, SlowFrameRunsEveryMissedStepAndCarriesTheRest) {
    FrameClock clock;
    clock.lastFrameTime = 2.0f;
    advanceFrameClock(clock, 2.11f);
    EXPECT_EQ(takeDueSteps(clock, true), 6u);
    EXPECT_NEAR(clock.stepAccumulator, 0.6f, 1e-3f);
    EXPECT_FLOAT_EQ(clock.lastFrameTime, 2.11f);
}

TEST(FrameClock, CarriedFractionCompletesAStepLater) {
    FrameClock clock;
    advanceFrameClock(clock, 0.01f);  // 0.6 of a step
    EXPECT_EQ(takeDueSteps(clock, true), 0u);
    advanceFrameClock(clock, 0.02f);  // another 0.6
    EXPECT_EQ(takeDueSteps(clock, true), 1u);
    EXPECT_NEAR(clock.stepAccumulator, 0.2f, 1e-3f);
}

TEST(FrameClock, NoStepsWithoutAutomaticMovement) {
    FrameClock clock;
    for (int frame = 1; frame <= 600; ++frame) {
        advanceFrameClock(clock, frame / 60.0f);
        EXPECT_EQ(takeDueSteps(clock, false), 0u);
    }
    EXPECT_GT(clock.stepAccumulator, 590.0f);  // keeps growing, never consumed
}

// A paused flight: the held clock lets time pass without any step coming due,
// and resuming does not make up for the pause.
TEST(FrameClock, HeldClockMakesNoStepsAndResumesWithoutCatchingUp) {
    FrameClock clock;
    advanceFrameClock(clock, 0.01f);  // 0.6 of a step carried into the pause
    for (int frame = 1; frame <= 120; ++frame) {
        holdFrameClock(clock, 0.01f + frame / 60.0f);
        EXPECT_EQ(takeDueSteps(clock, true), 0u);
    }
    EXPECT_NEAR(clock.stepAccumulator, 0.6f, 1e-3f);
    advanceFrameClock(clock, clock.lastFrameTime + 0.01f);  // another 0.6 after resuming
    EXPECT_EQ(takeDueSteps(clock, true), 1u);
}
