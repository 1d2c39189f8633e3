/*
 * Lets the scene be drawn at a scaled resolution and then stretched over the window. bindForScene
 * keeps an offscreen framebuffer of the scaled size and points the driver's lit pass at it;
 * present copies the result to the real destination. While scaling is inactive both do nothing,
 * and the driver draws straight to its own target.
 */
#include "app/scaled_render.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

#include "app/scene_driver.h"

FramebufferSize scaledFrameSize(FramebufferSize window, double scale) {
    // Halves round away from zero: 1281 at 0.5 gives 641. The floor of 1 keeps a side of zero out
    // of the buffer allocation.
    const auto side = [scale](int pixels) { return std::max(1, static_cast<int>(std::lround(pixels * scale))); };
    return {side(window.width), side(window.height)};
}

ScaledRender::~ScaledRender() { release(); }

void ScaledRender::release() {
    // Zero means no GL objects are held, so a second release, or destroying an unused instance,
    // makes no GL call.
    if (framebuffer_ == 0)
        return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colourBuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    framebuffer_ = colourBuffer_ = depthBuffer_ = 0;
    size_ = {0, 0};
}

void ScaledRender::bindForScene(SceneDriver& driver, FramebufferSize window) {
    if (!active())
        return;
    const FramebufferSize wanted = scaledFrameSize(window, scale_);
    // The buffers are reused from frame to frame and rebuilt only when the scaled size changes.
    if (framebuffer_ == 0 || wanted.width != size_.width || wanted.height != size_.height) {
        release();
        size_ = wanted;
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glGenRenderbuffers(1, &colourBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size_.width, size_.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer_);
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size_.width, size_.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    driver.litFramebuffer = framebuffer_;
    driver.litSize = size_;
}

void ScaledRender::present(unsigned int destination, FramebufferSize window) const {
    if (!active() || framebuffer_ == 0)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    // Only colour is copied: GL allows linear filtering for colour blits, but not for depth.
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, window.width, window.height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
}
