#pragma once

// Fixed-rate simulation clock, kept in 32-bit floats. The steps a second are
// also the capture's full video rate.
constexpr int kStepsPerSecond = 60;
constexpr float kFixedStepSeconds = 1.0f / kStepsPerSecond;

struct FrameClock {
    float lastFrameTime = 0.0f;    // seconds, time read at the top of the previous frame
    float stepAccumulator = 0.0f;  // simulation time not yet consumed, in fixed steps
};

// Adds the time elapsed since the previous frame to the accumulator, in units
// of fixed steps, and remembers `now` as the previous frame's time.
void advanceFrameClock(FrameClock& clock, float now);

// Number of whole steps due now; subtracts them from the accumulator one by
// one. Returns 0 and leaves the accumulator growing when movement is off.
unsigned takeDueSteps(FrameClock& clock, bool automaticMovement);

// Lets the time since the previous frame pass without simulating it: while
// the demo is paused no steps come due and none are made up on resuming.
void holdFrameClock(FrameClock& clock, float now);
