/*
 * Creates a framebuffer with colour and depth renderbuffers and reads its pixels back as a Frame.
 * Creation needs a current OpenGL context and has to succeed before drawing or reading, which rely
 * on the size and framebuffer name it stores.
 */
#include "offscreen_target.h"

#include <glad/gl.h>

#include "gpu/frame_readback.h"

bool OffscreenTarget::create(int frameWidth, int frameHeight, std::string& error) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Checked before anything is made or stored, so a refused size leaves the members as they
    // were.
    if (frameWidth <= 0 || frameHeight <= 0 || frameWidth > maxSize || frameHeight > maxSize) {
        error = "the frame size " + std::to_string(frameWidth) + "x" + std::to_string(frameHeight) +
                " is outside 1.." + std::to_string(maxSize) + " pixels a side";
        return false;
    }
    width = frameWidth;
    height = frameHeight;

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colourBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    // The query looks at the bound framebuffer, so it comes before the unbinding, which happens on
    // success and failure alike.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

Frame OffscreenTarget::read() const { return readFrame(framebuffer, width, height); }
