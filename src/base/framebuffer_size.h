#pragma once

// The size of the framebuffer the lit pass draws into: the window's as the
// window system reports it, or an offscreen target's.
struct FramebufferSize {
    int width;
    int height;

    // A minimised window may report no pixels: nothing can be drawn then.
    bool hasArea() const { return width > 0 && height > 0; }
};
