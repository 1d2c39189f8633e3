/*
 * Reads a framebuffer's colour back to memory and turns it upside down, since GL returns the
 * bottom row first. The read framebuffer and pack alignment stay changed afterwards.
 */
#include "gpu/frame_readback.h"

#include <glad/gl.h>

#include <cstring>
#include <vector>

Frame readFrame(unsigned int framebuffer, int width, int height) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    const std::size_t rowBytes = frame.rowBytes();
    std::vector<unsigned char> bottomUp(rowBytes * static_cast<std::size_t>(height));

    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // The default framebuffer has a back buffer and no colour attachments.
    glReadBuffer(framebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    // Tight rows: a width of RGB pixels is rarely a multiple of 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());

    frame.rgb.resize(bottomUp.size());
    // With a height of 3, rows 0, 1 and 2 come from rows 2, 1 and 0.
    for (int row = 0; row < height; ++row)
        std::memcpy(&frame.rgb[static_cast<std::size_t>(row) * rowBytes],
                    &bottomUp[static_cast<std::size_t>(height - 1 - row) * rowBytes], rowBytes);
    return frame;
}
