/*
 * Keeps one multisampled target alive across frames: targetFor reuses or remakes it, and
 * resolveInto copies its colour into an ordinary framebuffer.
 */
#include "targets/multisample_target.h"

#include <glad/gl.h>

MultisampleTarget::~MultisampleTarget() { release(); }

void MultisampleTarget::release() {
    deleteColourDepthBuffers(buffers_);
    abandon();
}

void MultisampleTarget::abandon() {
    buffers_ = {};
    size_ = {0, 0};
    asked_ = samples_ = 0;
}

FrameTarget MultisampleTarget::targetFor(const FrameTarget& target, int samples) {
    const FramebufferSize size = target.size;
    // Compares the asked count, not the given one: if 2 was asked and the driver gave 4, comparing
    // with samples_ would rebuild the target every frame.
    if (buffers_.framebuffer != 0 && size.width == size_.width && size.height == size_.height && samples == asked_) {
        glBindFramebuffer(GL_FRAMEBUFFER, buffers_.framebuffer);
        return {buffers_.framebuffer, size_, samples_};
    }
    release();
    size_ = size;
    asked_ = samples;
    buffers_ = makeColourDepthBuffers(size.width, size.height, samples, "multisampled lit pass");
    GLint given = 0;
    // GL_SAMPLES describes the bound draw framebuffer, so the new one must still be bound here.
    glGetIntegerv(GL_SAMPLES, &given);
    samples_ = given;
    return {buffers_.framebuffer, size_, samples_};
}

void MultisampleTarget::resolveInto(const FrameTarget& destination) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination.framebuffer);
    // A multisample blit may not scale, so both rectangles are the same; depth is not copied.
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, size_.width, size_.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, destination.framebuffer);
}
