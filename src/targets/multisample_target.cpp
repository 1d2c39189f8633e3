#include "targets/multisample_target.h"

#include <glad/gl.h>

#include <iostream>

bool isMsaaChoice(int samples) { return samples == 0 || samples == 2 || samples == 4 || samples == 8; }

int msaaChoiceNamed(const std::string& text) {
    for (int samples : {0, 2, 4, 8})
        if (text == std::to_string(samples))
            return samples;
    return -1;
}

int msaaWithinDriverLimit(int samples) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (samples <= most)
        return samples;
    std::cout << "MSAA " << samples << " is more than this driver offers; using " << most << std::endl;
    return most;
}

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

void MultisampleTarget::bindForScene(FramebufferSize size, int samples) {
    if (buffers_.framebuffer != 0 && size.width == size_.width && size.height == size_.height && samples == asked_) {
        glBindFramebuffer(GL_FRAMEBUFFER, buffers_.framebuffer);
        return;
    }
    release();
    size_ = size;
    asked_ = samples;
    buffers_ = makeColourDepthBuffers(size.width, size.height, samples);
    GLint given = 0;
    glGetIntegerv(GL_SAMPLES, &given);
    samples_ = given;
}

void MultisampleTarget::resolveInto(unsigned int destination) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, size_.width, size_.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
}
