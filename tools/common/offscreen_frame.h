#pragma once

class OffscreenTarget;
class SceneDriver;

// The demo's frame (render switches, clear, shadow and lit passes, the
// reflecting objects) drawn into `target` instead of the window. No window
// reports a framebuffer size here, so the lit pass covers the configured
// WINDOW_WIDTH x WINDOW_HEIGHT, which must match the target.
void renderDemoFrame(SceneDriver& driver, const OffscreenTarget& target);
