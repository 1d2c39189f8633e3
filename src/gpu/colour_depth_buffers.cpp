/*
 * Makes and deletes a framebuffer with its colour and depth renderbuffers, handing the three GL
 * names to the caller, who owns them and must pass them back for deletion.
 */
#include "gpu/colour_depth_buffers.h"

#include <glad/gl.h>

#include "gpu/object_label.h"

ColourDepthBuffers makeColourDepthBuffers(int width, int height, int samples, const std::string& role) {
    ColourDepthBuffers made;
    glGenFramebuffers(1, &made.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, made.framebuffer);
    labelObject(GL_FRAMEBUFFER, made.framebuffer, role);
    // With 0 samples this is plain glRenderbufferStorage.
    glGenRenderbuffers(1, &made.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, made.colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, made.colour);
    labelObject(GL_RENDERBUFFER, made.colour, role + ": colour");
    glGenRenderbuffers(1, &made.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, made.depth);
    // Uses the same sample count as the colour buffer; a framebuffer whose attachments differ in
    // samples is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, made.depth);
    labelObject(GL_RENDERBUFFER, made.depth, role + ": depth");
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return made;
}

void deleteColourDepthBuffers(const ColourDepthBuffers& buffers) {
    // Framebuffer 0 marks a set that was never made. The struct is const here, so its names stay
    // set after deletion and the caller must not use them again.
    if (buffers.framebuffer == 0)
        return;
    glDeleteFramebuffers(1, &buffers.framebuffer);
    glDeleteRenderbuffers(1, &buffers.colour);
    glDeleteRenderbuffers(1, &buffers.depth);
}
