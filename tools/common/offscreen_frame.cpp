#include "offscreen_frame.h"

#include "targets/scaled_render.h"
#include "frame/scene_driver.h"
#include "targets/offscreen_target.h"

void renderDemoFrame(SceneDriver& driver, const OffscreenTarget& target, const FrameOptions& options) {
    ScaledRender fullSize(1.0);  // makes nothing and draws straight into the target
    driver.renderFrame(fullSize, {target.framebuffer, {target.width, target.height}}, options);
}
