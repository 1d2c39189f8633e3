#pragma once

#include "base/framebuffer_size.h"
#include "gpu/colour_depth_buffers.h"
#include "targets/frame_target.h"
#include "targets/msaa_choices.h"  // the sample counts a target may be asked for

// The lit pass's multisampled colour and depth target. After the passes it
// is resolved into the frame (or into the render scale's smaller target), so
// whatever reads the frame afterwards sees one sample a pixel.
class MultisampleTarget {
public:
    MultisampleTarget() = default;
    ~MultisampleTarget();
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // Where the lit pass draws instead of `target`: this target at its size
    // with `samples` a pixel (or as many as the driver gave), made (again)
    // when the size or the asked count changed. Leaves it bound.
    FrameTarget targetFor(const FrameTarget& target, int samples);
    // Averages the samples into `destination` of the same size and binds it.
    void resolveInto(const FrameTarget& destination) const;

    unsigned int framebuffer() const { return buffers_.framebuffer; }
    // The samples the driver really gave (it may round a count up).
    int samples() const { return samples_; }

    // Forgets the GL objects without deleting them, for when the context is gone.
    void abandon();

private:
    void release();

    FramebufferSize size_{0, 0};
    int asked_ = 0;
    int samples_ = 0;
    ColourDepthBuffers buffers_;
};
