/*
 * Runs a frame that is not plain, in the order beforeLitPass, litPass, environmentObjects,
 * afterScene. Each stage takes its programs from the plan and its extra step from the view's table
 * row, and all share the same tools, so a later step can use what an earlier one prepared.
 */
#include "inspect/frame_views.h"

#include <glad/gl.h>

#include "inspect/frame_view_table.h"
#include "lighting/fog_colour.h"
#include "scene/environment_capture.h"
#include "scene/scene.h"

namespace {

void run(ViewStep step, ViewTools& tools, const ViewInputs& inputs) {
    if (step)
        step(tools, inputs);
}

}  // namespace

void FrameViews::beforeLitPass(const FramePlan& plan, const ViewInputs& inputs) {
    run(frameViewRow(plan.view).beforeLitPass, tools_, inputs);
}

void FrameViews::litPass(const FramePlan& plan, Scene& scene) {
    // The swap is a named local so that it lives until the function returns, through the draws
    // below.
    const ProgramSwap swap = tools_.programs.swapIn(scene.gameObjects, SHADOW_SHADER, plan.litDefines);
    scene.render(SHADOW_SHADER);
    // Ends any collecting of boxes with this pass, so later draws do not add to the list.
    scene.drawnBoxes = nullptr;
}

void FrameViews::environmentObjects(const FramePlan& plan, const ViewInputs& inputs,
                                    const std::vector<EnvironmentCapture>& captures) {
    Scene& scene = inputs.scene;
    if (plan.reflectingObjectsLit) {
        const ProgramSwap swap = tools_.programs.swapIn(scene.gameObjects, SHADOW_SHADER, plan.litDefines);
        drawEnvironmentObjectsLit(scene);
    } else {
        const ProgramSwap swap =
            tools_.programs.swapIn(*scene.environmentObjects, ENVIRONMENT_SHADER, plan.environmentDefines);
        drawEnvironmentObjects(scene, captures);
    }
    run(frameViewRow(plan.view).afterLitDraws, tools_, inputs);
}

void FrameViews::afterScene(const FramePlan& plan, const ViewInputs& inputs) {
    glBindFramebuffer(GL_FRAMEBUFFER, inputs.lit.framebuffer);
    glViewport(0, 0, inputs.lit.size.width, inputs.lit.size.height);
    run(frameViewRow(plan.view).afterScene, tools_, inputs);
    // Steps may leave another clear colour set, as the overdraw count and the cube unfolding do
    // with black.
    useFogClearColour();
}
