#pragma once

#include "inspect/frame_options.h"

class OffscreenTarget;
class SceneDriver;

// The demo's frame drawn into `target` instead of the window, at full size.
void renderDemoFrame(SceneDriver& driver, const OffscreenTarget& target, const FrameOptions& options = {});
