#include "offscreen_frame.h"

#include <glad/gl.h>

#include "app/scaled_render.h"
#include "app/scene_driver.h"
#include "offscreen_target.h"

void renderDemoFrame(SceneDriver& driver, const OffscreenTarget& target) {
    ScaledRender fullSize(1.0);  // makes nothing and draws straight into the target
    renderScaledDemoFrame(driver, fullSize, target);
}

void renderScaledDemoFrame(SceneDriver& driver, ScaledRender& scaled, const OffscreenTarget& target) {
    driver.litFramebuffer = target.framebuffer;
    driver.followFramebuffer({target.width, target.height});
    driver.litSize.reset();
    driver.setRenderSwitches();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scaled.bindForScene(driver, {target.width, target.height});
    driver.renderPasses();
    driver.drawEnvironmentObjects();
    scaled.present(target.framebuffer, {target.width, target.height});
}
