#pragma once

class OffscreenTarget;
class SceneDriver;

// The demo's frame (render switches, clear, shadow and lit passes, the
// reflecting objects) drawn into `target` instead of the window. The lit
// pass covers WINDOW_WIDTH x WINDOW_HEIGHT, which must match the target.
void renderDemoFrame(SceneDriver& driver, const OffscreenTarget& target);
