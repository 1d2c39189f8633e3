#pragma once

#include "gpu/full_screen_pass.h"

// Counts the fragments each pixel has shaded while the lit pass draws (with
// its depth test, so a fragment hidden by one drawn before it does not
// count), then shows the counts as a heat ramp (Shader/OverdrawRamp.fs).
// The counts go to a float target of their own: the lit pass's programs
// write one per fragment and blending adds them up exactly.
class OverdrawView {
public:
    OverdrawView();

    // Binds the counting target (made again when the size changed) and turns
    // additive blending on; the caller clears it and draws.
    void beginCounting(int width, int height);
    // Blending off again.
    void endCounting() const;
    // The ramp over the whole of `framebuffer`.
    void show(unsigned int framebuffer) const;

private:
    FullScreenPass ramp_;
    int width_ = 0;
    int height_ = 0;
    unsigned int framebuffer_ = 0;
    unsigned int counts_ = 0;
    unsigned int depth_ = 0;
};
