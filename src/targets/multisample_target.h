#pragma once

#include <string>

#include "base/framebuffer_size.h"
#include "gpu/colour_depth_buffers.h"

// Sample counts a viewer may ask for; 0 draws with one sample a pixel.
bool isMsaaChoice(int samples);
// The choice written as text ("4"), or -1 for anything else ("3", "4x", "").
int msaaChoiceNamed(const std::string& text);

// The count the driver can give, at most GL_MAX_SAMPLES: a larger one is
// lowered with one line. Needs a current context.
int msaaWithinDriverLimit(int samples);

// The lit pass's multisampled colour and depth target. After the passes it
// is resolved into the frame (or into the render scale's smaller target), so
// whatever reads the frame afterwards sees one sample a pixel.
class MultisampleTarget {
public:
    MultisampleTarget() = default;
    ~MultisampleTarget();
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // Made (again) when the size or the asked count changed; leaves it bound.
    void bindForScene(FramebufferSize size, int samples);
    // Averages the samples into `destination` of the same size and binds it.
    void resolveInto(unsigned int destination) const;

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
