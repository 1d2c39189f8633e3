#pragma once

#include <string>

#include "gpu/frame.h"

// The framebuffer the capture renders into instead of a window: an RGBA8
// colour renderbuffer and a depth renderbuffer at the configured frame size.
class OffscreenTarget {
public:
    // Needs a current context. Returns false, with the reason in `error`,
    // when the size is beyond the driver's limit or the framebuffer is incomplete.
    bool create(int frameWidth, int frameHeight, std::string& error);

    // Reads the colour buffer back as RGB, rows flipped to top first
    // (OpenGL hands them over bottom row first).
    Frame read() const;

    int width = 0;
    int height = 0;
    unsigned int framebuffer = 0;
    unsigned int colourBuffer = 0;
    unsigned int depthBuffer = 0;
};
