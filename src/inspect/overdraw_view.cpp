/*
 * Counts shaded fragments by adding ones into a float texture, then draws that texture through a
 * ramp. The calls go beginCounting, the caller's clear and draws, endCounting, then show, which
 * uses the texture and size that beginCounting left.
 */
#include "inspect/overdraw_view.h"

#include <glad/gl.h>

#include "gpu/object_label.h"

OverdrawView::OverdrawView() : ramp_("Shader/OverdrawRamp.fs") {}

void OverdrawView::beginCounting(int width, int height) {
    // The size starts at 0 x 0, so the first call with a real size creates the target; the deletes
    // then get name 0, which OpenGL ignores.
    if (width != width_ || height != height_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &counts_);
        glDeleteRenderbuffers(1, &depth_);
        width_ = width;
        height_ = height;
        glGenTextures(1, &counts_);
        glBindTexture(GL_TEXTURE_2D, counts_);
        labelObject(GL_TEXTURE, counts_, "overdraw counts");
        // A half float holds whole numbers exactly up to 2048, and unlike a normalised format it
        // does not clamp sums at 1.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R16F, width, height, 0, GL_RED, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        labelObject(GL_RENDERBUFFER, depth_, "overdraw counts: depth");
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        labelObject(GL_FRAMEBUFFER, framebuffer_, "overdraw counts");
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, counts_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Only sets the colour for the caller's clear, which must bring each count to zero.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    // Source plus destination, both unscaled: three fragments writing 1 leave 3 in the pixel.
    glBlendFunc(GL_ONE, GL_ONE);
}

void OverdrawView::endCounting() const { glDisable(GL_BLEND); }

void OverdrawView::show(unsigned int framebuffer) const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width_, height_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, counts_);
    ramp_.draw();
    glBindTexture(GL_TEXTURE_2D, 0);
}
