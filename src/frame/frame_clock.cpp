/*
 * Turns clock readings into whole fixed steps: advancing banks the elapsed time, and taking steps
 * spends it while carrying the fraction over.
 */
#include "frame/frame_clock.h"

void advanceFrameClock(FrameClock& clock, float now) {
    clock.stepAccumulator = (now - clock.lastFrameTime) / kFixedStepSeconds + clock.stepAccumulator;
    clock.lastFrameTime = now;
}

unsigned takeDueSteps(FrameClock& clock, bool automaticMovement) {
    unsigned steps = 0;
    if (!automaticMovement)
        return steps;
    // From 2.5 this takes 2 steps and leaves 0.5.
    while (clock.stepAccumulator >= 1.0f) {
        clock.stepAccumulator -= 1.0f;
        ++steps;
    }
    return steps;
}

void holdFrameClock(FrameClock& clock, float now) { clock.lastFrameTime = now; }
