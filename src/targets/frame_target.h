#pragma once

#include "base/framebuffer_size.h"

// Where a frame (or one of its passes) draws: handed to the passes as a
// value, so that no module reaches into another's state to redirect them.
struct FrameTarget {
    unsigned int framebuffer = 0;  // 0: the window's
    FramebufferSize size{0, 0};
    int samples = 0;  // the samples a pixel the driver gave; 0: one, not multisampled
};
