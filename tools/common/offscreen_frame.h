#pragma once

class OffscreenTarget;
class SceneDriver;
class ScaledRender;

// The demo's frame (render switches, clear, shadow and lit passes, the
// reflecting objects) drawn into `target` instead of the window. The lit pass
// covers the target and the main camera takes its aspect.
void renderDemoFrame(SceneDriver& driver, const OffscreenTarget& target);

// The same frame at a render scale: drawn into `scaled`'s smaller target and
// scaled up into `target`, as the demo does into its window.
void renderScaledDemoFrame(SceneDriver& driver, ScaledRender& scaled, const OffscreenTarget& target);
