#pragma once

struct FrameClock;
class SceneDriver;

// The fixed steps a viewer can move over with the slider and the keys.
struct TimelineRange {
    bool shown = false;      // the still camera takes no steps: no timeline
    unsigned long last = 0;  // the end of the fade into fog
};

// In the flight, its steps up to the end of the fade (of the recorded route
// when one is flown). The free camera moves over the built-in flight's steps
// (firefly and fog) but keeps its own pose. The still camera has none.
TimelineRange timelineRange(bool freeCamera, bool flight, bool recordedRoute);

// Brings the scene to `step` and lets the time that took pass unsimulated,
// so the clock does not then run the steps it missed.
void jumpTo(SceneDriver& driver, FrameClock& clock, unsigned long step);
