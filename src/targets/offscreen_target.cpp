/*
 * Makes a framebuffer of a given size for drawing without a window, and reads its picture back
 * through readFrame.
 */
#include "targets/offscreen_target.h"

#include <glad/gl.h>

#include "gpu/colour_depth_buffers.h"
#include "gpu/frame_readback.h"

bool OffscreenTarget::create(int frameWidth, int frameHeight, std::string& error) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Refuses a bad size before any GL object is made or member changed; a side equal to the limit
    // still passes.
    if (frameWidth <= 0 || frameHeight <= 0 || frameWidth > maxSize || frameHeight > maxSize) {
        error = "the frame size " + std::to_string(frameWidth) + "x" + std::to_string(frameHeight) +
                " is outside 1.." + std::to_string(maxSize) + " pixels a side";
        return false;
    }
    width = frameWidth;
    height = frameHeight;

    const ColourDepthBuffers made = makeColourDepthBuffers(width, height, 0, "offscreen frame");
    framebuffer = made.framebuffer;
    colourBuffer = made.colour;
    depthBuffer = made.depth;

    // The status is that of the bound framebuffer, so it is read before 0 is bound again;
    // afterwards it would describe the default framebuffer.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

Frame OffscreenTarget::read() const { return readFrame(framebuffer, width, height); }
