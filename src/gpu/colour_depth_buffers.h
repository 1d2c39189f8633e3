#pragma once

#include <string>

// A framebuffer drawn into instead of the window: an RGBA8 colour and a
// 24-bit depth renderbuffer.
struct ColourDepthBuffers {
    unsigned int framebuffer = 0;
    unsigned int colour = 0;
    unsigned int depth = 0;
};

// Makes them at `width` x `height` with `samples` a pixel (0: one, not
// multisampled), named after their `role`, and leaves the framebuffer bound.
// Needs a current context.
ColourDepthBuffers makeColourDepthBuffers(int width, int height, int samples, const std::string& role);
// Deletes what makeColourDepthBuffers made; nothing when never made.
void deleteColourDepthBuffers(const ColourDepthBuffers& buffers);
