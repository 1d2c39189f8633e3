/*
 * Carries the scene from start-up through its fixed steps and frames to shutdown. Stepping and
 * drawing need a buildScene that returned true, because both dereference what it makes. fixedStep
 * moves the shared main camera along its paths first and then updates the objects; renderFrame
 * draws whatever state the steps left, going through the shadow depth, shadow filter and lit
 * passes, the environment-mapped objects, the resolve and the scale-up. Within a frame, timer_ and
 * litTarget_ carry its timer and its drawing target from renderFrame to the methods it calls.
 */
#include "frame/scene_driver.h"

#include <glad/gl.h>

#include <optional>

#include "app/config.h"
#include "app/render_state.h"
#include "base/startup_profile.h"
#include "camera/camera.h"
#include "camera/path_interpolation.h"
#include "gpu/linked_program.h"
#include "inspect/frame_views.h"
#include "inspect/pass_timer.h"
#include "lighting/fog_colour.h"
#include "lighting/light.h"
#include "lighting/shadow_filter.h"
#include "lighting/shadow_map.h"
#include "scene/environment_capture.h"
#include "scene/scene.h"
#include "targets/multisample_target.h"
#include "targets/scaled_render.h"

// Defined here and not in the header, which only forward-declares the types its unique_ptr members
// own; deleting them needs the complete types.
SceneDriver::SceneDriver() = default;
SceneDriver::~SceneDriver() = default;

// With automatic movement off, a recorded route is ignored too: both paths and
// flyingRecordedRoute_ stay as they were.
void SceneDriver::prepareCameraPaths(const std::vector<RoutePose>& recordedRoute) {
    if (AUTOMATIC_CAMERA_MOVEMENT == 0)
        return;
    if (!recordedRoute.empty()) {
        flyingRecordedRoute_ = true;
        mainCamera.positionPath.clear();
        mainCamera.directionPath.clear();
        // Both paths get one entry per pose, so equal indices pick the position and direction of
        // the same pose.
        for (const RoutePose& pose : recordedRoute) {
            mainCamera.positionPath.push_back(pose.position);
            mainCamera.directionPath.push_back(pose.direction);
        }
        return;
    }
    const float step = static_cast<float>(CAMERA_MOVEMENT_SPEED);
    mainCamera.positionPath = interpolatePath(mainCamera.positionKeys, step);
    mainCamera.directionPath = interpolatePath(mainCamera.directionKeys, step);
}

bool SceneDriver::buildScene(const BuildProgress& progress) {
    {
        StartupStage stage("scene construction, the rest");
        scene = new Scene(progress);
    }
    // Stopping here leaves shadowMap and shadowFilter null and startState_ empty.
    if (!scene->complete)
        return false;
    StartupStage stage("shadow map and its filter");
    shadowMap = std::make_unique<ShadowMap>(scene, scene->pointLights);
    // Made after the shadow map because it takes its width from it.
    shadowFilter = std::make_unique<ShadowFilter>(shadowMap->width);
    // Kept before any fixed step runs, so that it matches the step count of 0 that stepTo sets on
    // restoring it.
    startState_ = SceneState::capture(*scene);
    return true;
}

void SceneDriver::captureEnvironments() {
    StartupStage stage("reflection capture");
    captures = captureEnvironmentMaps(*scene);
}

void SceneDriver::fixedStep() {
    // Once an index has passed the end of its path, the camera keeps the last value it was given.
    if (mainCamera.positionIndex < mainCamera.positionPath.size())
        mainCamera.position = mainCamera.positionPath[mainCamera.positionIndex];
    if (mainCamera.directionIndex < mainCamera.directionPath.size())
        mainCamera.front = mainCamera.directionPath[mainCamera.directionIndex];
    // The indices go on counting beyond the paths' ends; the end test below relies on the position
    // index having already moved on.
    ++mainCamera.positionIndex;
    ++mainCamera.directionIndex;

    // Only a route ends: a camera without one (free or still) never starts the fade.
    const bool onRoute = !mainCamera.positionPath.empty();
    // A recorded route of 3 poses takes its last one at index 2, so the index is 3 here in the
    // third step. The built-in route compares floats exactly, so its path must contain the end
    // point bit for bit.
    if (onRoute && (flyingRecordedRoute_ ? mainCamera.positionIndex == mainCamera.positionPath.size()
                                         : mainCamera.position.x == kRouteEndX &&
                                               mainCamera.position.y == kRouteEndY &&
                                               mainCamera.position.z == kRouteEndZ))
        endReached = true;

    // Objects are updated after the latch, so they see the route's end in the very step that
    // reaches it.
    for (GameObject* object : scene->gameObjects)
        object->update(endReached);
    ++stepsTaken_;
}

// From step 10, stepTo(4) restores step 0 and takes 4 steps, while stepTo(12) just takes 2 more.
// Asking for the current step does nothing, and without a kept start state a smaller step is
// ignored.
void SceneDriver::stepTo(unsigned long step) {
    if (step < stepsTaken_ && startState_) {
        startState_->restore(*scene);
        stepsTaken_ = 0;
    }
    while (stepsTaken_ < step)
        fixedStep();
}

void SceneDriver::renderFrame(ScaledRender& scaled, const FrameTarget& window, const FrameOptions& options,
                              PassTimer* timer) {
    const FramePlan plan = planFrame(options);
    timer_ = timer;
    if (timer_)
        timer_->beginFrame();
    // Comes before any pass so that the camera has this frame's aspect when the scene is drawn.
    followFramebuffer(window.size);
    setRenderSwitches();
    glBindFramebuffer(GL_FRAMEBUFFER, window.framebuffer);
    useFogClearColour();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The scene's picture, single-sampled, at the render scale's size.
    const FrameTarget picture = scaled.targetFor(window);
    FrameTarget lit = picture;
    if (plan.multisampled()) {
        if (!multisample)
            multisample = std::make_unique<MultisampleTarget>();
        lit = multisample->targetFor(picture, plan.msaa);
    }
    // Kept for drawEnvironmentObjects, which hands it to the views, and for the litTarget() and
    // msaaSamples() accessors.
    litTarget_ = lit;
    renderPasses(lit, plan);
    {
        TimedPass timed(timer_, FramePass::EnvironmentObjects);
        drawEnvironmentObjects(plan);
    }
    // Resolved before the views, the scale-up and anything that reads the frame.
    if (plan.multisampled())
        multisample->resolveInto(picture);
    // The views now get the single-sampled picture, not the multisampled target the lit pass drew
    // into.
    if (!plan.plain)
        views().afterScene(plan, viewInputs(picture));
    // At scale 1 there is nothing to scale up, to time or to show as a pass.
    if (scaled.active()) {
        TimedPass timed(timer_, FramePass::ScaleUp);
        scaled.present(window);
    }
    // The timer belongs to the caller, so the pointer is dropped with the frame; passes called
    // directly later then run with a null timer.
    timer_ = nullptr;
}

// Only switches these on: a scene with no objects leaves both flags as they are.
void SceneDriver::setRenderSwitches() {
    if (!scene->gameObjects.empty()) {
        normalMappingEnabled = true;
        fogEnabled = true;
    }
}

void SceneDriver::renderPasses() { renderPasses({0, framebufferSize(), 0}); }

// One optional holds the running pass's timing. Each emplace destroys the previous TimedPass
// before it makes the next, so two passes never overlap, and the last one ends when the method
// returns.
void SceneDriver::renderPasses(const FrameTarget& lit, const FramePlan& plan) {
    // Shadow depth pass: all six faces of the cube map in one pass.
    std::optional<TimedPass> timed(std::in_place, timer_, FramePass::ShadowDepth);
    // The shadow map follows the first light only, and front() needs the list to hold at least
    // one.
    shadowMap->update(scene->pointLights->front()->position);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap->framebuffer);
    glBindTexture(GL_TEXTURE_CUBE_MAP, shadowMap->depthCubeMap);
    // The shadow map has its own size, which is why the lit pass sets the viewport again.
    glViewport(0, 0, shadowMap->width, shadowMap->height);
    glClear(GL_DEPTH_BUFFER_BIT);
    useFogClearColour();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shadowTransforms = shadowMap->lightSpaceMatrices;
    scene->render(DEPTH_SHADER);
    timed.emplace(timer_, FramePass::ShadowFilter);
    // The lit pass reads the shadow prefiltered once here, not per pixel.
    shadowFilter->run(shadowMap->depthCubeMap, kShadowFarPlane);
    shadowFilter->bindForLitPass();
    timed.emplace(timer_, FramePass::Lit);

    // Lit pass over the whole target, whatever size the window now has.
    glViewport(0, 0, lit.size.width, lit.size.height);
    glBindFramebuffer(GL_FRAMEBUFFER, lit.framebuffer);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    if (!plan.plain)
        views().beforeLitPass(plan, viewInputs(lit));
    // The clear in renderFrame reached the window only; `lit` may be a smaller or multisampled
    // target that still holds the last frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shadowCubeMap = shadowMap->depthCubeMap;
    glEnable(GL_CULL_FACE);
    const bool alphaToCoverage = plan.multisampled();
    if (alphaToCoverage)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    if (plan.plain)
        scene->render(SHADOW_SHADER);
    else
        views().litPass(plan, *scene);
    // GL keeps this switch until it is changed, so it would otherwise carry over into the
    // environment-mapped objects and later draws.
    if (alphaToCoverage)
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_CULL_FACE);
}

void SceneDriver::drawEnvironmentObjects(const FramePlan& plan) {
    if (plan.plain)
        ::drawEnvironmentObjects(*scene, captures);
    else
        views().environmentObjects(plan, viewInputs(litTarget_), captures);
}

FrameViews& SceneDriver::views() {
    if (!views_)
        views_ = std::make_unique<FrameViews>();
    return *views_;
}

// Needs the shadow map and its filter to exist. With no captures the environment cube map is 0,
// GL's name for no texture.
ViewInputs SceneDriver::viewInputs(const FrameTarget& lit) const {
    return {*scene, lit, shadowMap->depthCubeMap, shadowFilter->filteredCubeMap,
            captures.empty() ? 0 : captures.front().cubeMap};
}

void SceneDriver::followFramebuffer(FramebufferSize size) {
    framebufferHanded_ = true;
    framebuffer_ = size;
    mainCamera.followFramebuffer(size.width, size.height);
}

FramebufferSize SceneDriver::framebufferSize() const {
    return framebufferHanded_ ? framebuffer_ : FramebufferSize{WINDOW_WIDTH, WINDOW_HEIGHT};
}

// Refreshes the link result kept in the filter; needs buildScene to have made the filter.
void SceneDriver::programsRebuilt() { shadowFilter->linked = isLinkedProgram(shadowFilter->program); }

// Leaves shadowFilter and shadowMap null, so no frame can be rendered afterwards.
void SceneDriver::shutdown() {
    captures.clear();
    // Called after the context is gone: the filter's GL objects are left to
    // the end of the process, not deleted without a context.
    static_cast<void>(shadowFilter.release());
    if (multisample)
        multisample->abandon();
    shadowMap.reset();
}
