/*
 * Sizes, keeps and presents a smaller colour and depth target: targetFor is called before the
 * scene is drawn and present after it, and both leave the window's target alone when the scale is
 * not below 1.
 */
#include "targets/scaled_render.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

FramebufferSize scaledFrameSize(FramebufferSize window, double scale) {
    // Halves round away from zero: 1921 at 0.5 is 960.5 and gives 961. A side of 1 at 0.3 rounds
    // to 0 and is raised to 1.
    const auto side = [scale](int pixels) { return std::max(1, static_cast<int>(std::lround(pixels * scale))); };
    return {side(window.width), side(window.height)};
}

ScaledRender::~ScaledRender() { release(); }

void ScaledRender::release() {
    deleteColourDepthBuffers(buffers_);
    buffers_ = {};
    size_ = {0, 0};
}

FrameTarget ScaledRender::targetFor(const FrameTarget& window) {
    if (!active())
        return window;
    const FramebufferSize wanted = scaledFrameSize(window.size, scale_);
    // Reuse makes no GL call, so the caller has to bind the framebuffer it gets.
    if (buffers_.framebuffer == 0 || wanted.width != size_.width || wanted.height != size_.height) {
        release();
        size_ = wanted;
        buffers_ = makeColourDepthBuffers(size_.width, size_.height, 0, "scaled picture");
    }
    return {buffers_.framebuffer, size_, 0};
}

void ScaledRender::present(const FrameTarget& window) const {
    if (!active() || buffers_.framebuffer == 0)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window.framebuffer);
    // Linear filtering is allowed because only colour is copied; a depth blit must use GL_NEAREST.
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, window.size.width, window.size.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, window.framebuffer);
}
