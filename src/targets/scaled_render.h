#pragma once

#include "base/framebuffer_size.h"
#include "gpu/colour_depth_buffers.h"
#include "targets/frame_target.h"

// The frame's size at a render scale: each side scaled and rounded, at least
// one pixel.
FramebufferSize scaledFrameSize(FramebufferSize window, double scale);

// Renders the scene at a share of the window's size into an offscreen
// target and scales it up into the window with linear filtering, so a
// software renderer shades fewer pixels. At scale 1 it does nothing at all:
// no target is made and the scene draws straight into the window.
class ScaledRender {
public:
    explicit ScaledRender(double scale) : scale_(scale) {}
    ~ScaledRender();
    ScaledRender(const ScaledRender&) = delete;
    ScaledRender& operator=(const ScaledRender&) = delete;

    bool active() const { return scale_ < 1.0; }
    double scale() const { return scale_; }

    // Before the passes: where the scene draws instead of `window`. At scale
    // 1 that is `window` itself; below, the offscreen target, made (again) at
    // the scaled size of `window` when that changed.
    FrameTarget targetFor(const FrameTarget& window);
    // After the scene: fills `window` with the picture, scaled up.
    void present(const FrameTarget& window) const;

    // The offscreen target's framebuffer and size (0 and {0, 0} before the first frame).
    unsigned int framebuffer() const { return buffers_.framebuffer; }
    FramebufferSize size() const { return size_; }

private:
    void release();

    double scale_;
    FramebufferSize size_{0, 0};
    ColourDepthBuffers buffers_;
};
