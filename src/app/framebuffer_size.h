#pragma once

// The size the lit pass draws at and the main camera projects for: the
// window's framebuffer as the window system last reported it. Until a report
// comes it is the configured WINDOW_WIDTH x WINDOW_HEIGHT, which is what the
// headless tools render at.
struct FramebufferSize {
    int width;
    int height;

    // A minimised window may report no pixels: nothing can be drawn then.
    bool hasArea() const { return width > 0 && height > 0; }
};

// Called by the frame loop with the framebuffer's size, at start-up and on
// every resize.
void reportFramebufferSize(int width, int height);
FramebufferSize currentFramebufferSize();
// Back to "no report yet" (tests and tools).
void resetFramebufferSize();
