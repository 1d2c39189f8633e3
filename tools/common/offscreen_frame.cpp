#include "offscreen_frame.h"

#include <glad/gl.h>

#include "app/scene_driver.h"
#include "offscreen_target.h"

void renderDemoFrame(SceneDriver& driver, const OffscreenTarget& target) {
    driver.litFramebuffer = target.framebuffer;
    driver.followFramebuffer({target.width, target.height});
    driver.setRenderSwitches();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    driver.renderPasses();
    driver.drawEnvironmentObjects();
}
