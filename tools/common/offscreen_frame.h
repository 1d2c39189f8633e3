#pragma once

class OffscreenTarget;
class SceneDriver;

// The demo's frame (render switches, clear, shadow and lit passes, the
// reflecting objects) drawn into `target` instead of the window. The lit pass
// covers the target and the main camera takes its aspect.
void renderDemoFrame(SceneDriver& driver, const OffscreenTarget& target);
