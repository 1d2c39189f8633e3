/*
 * Keeps the last report beside a flag, not a sentinel size, so a reported 0x0 is returned rather
 * than the configured size.
 */
#include "app/framebuffer_size.h"

#include "app/config.h"

namespace {

bool reported = false;
FramebufferSize lastReport{0, 0};

}  // namespace

void reportFramebufferSize(int width, int height) {
    reported = true;
    lastReport = {width, height};
}

FramebufferSize currentFramebufferSize() {
    return reported ? lastReport : FramebufferSize{WINDOW_WIDTH, WINDOW_HEIGHT};
}

void resetFramebufferSize() {
    reported = false;
    lastReport = {0, 0};
}
