/*
 * Runs the scene: builds it with its shadow map and filter, moves camera and objects in fixed
 * steps, and draws a frame as shadow pass, filter, lit pass and environment objects.
 * prepareCameraPaths fills the camera's paths and fixedStep uses up one entry per step. buildScene
 * must succeed before stepping or drawing, since both dereference what it creates. litFramebuffer
 * and litSize tell the lit pass where to draw, and ScaledRender may redirect them within a frame.
 */
#include "app/scene_driver.h"

#include <glad/gl.h>

#include "app/config.h"
#include "app/render_state.h"
#include "app/scaled_render.h"
#include "camera/camera.h"
#include "camera/path_interpolation.h"
#include "gpu/shader.h"
#include "gpu/startup_profile.h"
#include "lighting/light.h"
#include "lighting/shadow_filter.h"
#include "lighting/shadow_map.h"
#include "scene/environment_capture.h"
#include "scene/scene.h"

// Latched by fixedStep at the end of a route and passed to each object's update from that same
// step on.
bool endReached = false;

SceneDriver::SceneDriver() = default;
SceneDriver::~SceneDriver() = default;

void SceneDriver::prepareCameraPaths(const std::vector<RoutePose>& recordedRoute) {
    if (AUTOMATIC_CAMERA_MOVEMENT == 0)
        return;
    if (!recordedRoute.empty()) {
        // Recorded poses already come one per fixed step, so they are copied without
        // interpolation. The flag makes fixedStep detect the end by index instead of by position.
        flyingRecordedRoute_ = true;
        mainCamera.positionPath.clear();
        mainCamera.directionPath.clear();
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
    // A build that was stopped leaves the scene incomplete, and no shadow map, filter or start
    // state is made for it.
    if (!scene->complete)
        return false;
    StartupStage stage("shadow map and its filter");
    shadowMap = std::make_unique<ShadowMap>(scene, scene->pointLights);
    shadowFilter = std::make_unique<ShadowFilter>(shadowMap->width);
    // Taken before any step runs, so that stepTo can return here and replay.
    startState_ = SceneState::capture(*scene);
    return true;
}

void SceneDriver::captureEnvironments() {
    StartupStage stage("reflection capture");
    captures = captureEnvironmentMaps(*scene);
}

void SceneDriver::fixedStep() {
    // Past the end of a path the pose is left alone, so the camera rests on the last one while the
    // indices go on counting.
    if (mainCamera.positionIndex < mainCamera.positionPath.size())
        mainCamera.position = mainCamera.positionPath[mainCamera.positionIndex];
    if (mainCamera.directionIndex < mainCamera.directionPath.size())
        mainCamera.front = mainCamera.directionPath[mainCamera.directionIndex];
    ++mainCamera.positionIndex;
    ++mainCamera.directionIndex;

    // Only a route ends: a camera without one (free or still) never starts the fade.
    const bool onRoute = !mainCamera.positionPath.empty();
    // The index has already moved on: with 3 recorded poses, the third step takes it from 2 to 3,
    // equal to the size, just as the last pose is shown. The built-in flight ends by exact
    // comparison, so its path has to land precisely on the kRouteEnd values.
    if (onRoute && (flyingRecordedRoute_ ? mainCamera.positionIndex == mainCamera.positionPath.size()
                                         : mainCamera.position.x == kRouteEndX &&
                                               mainCamera.position.y == kRouteEndY &&
                                               mainCamera.position.z == kRouteEndZ))
        endReached = true;

    for (GameObject* object : scene->gameObjects)
        object->update(endReached);
    ++stepsTaken_;
}

void SceneDriver::stepTo(unsigned long step) {
    // Steps cannot be undone, so going back means restoring the start state and replaying: from
    // 300 to 120 runs 120 steps. Asking for the current step does nothing.
    if (step < stepsTaken_ && startState_) {
        startState_->restore(*scene);
        stepsTaken_ = 0;
    }
    while (stepsTaken_ < step)
        fixedStep();
}

void SceneDriver::renderFrame(ScaledRender& scaled, unsigned int framebuffer, FramebufferSize size,
                              const FrameOptions&) {
    litFramebuffer = framebuffer;
    // Clears the size a scaled frame may have left, so that an unscaled one falls back to the full
    // framebuffer size.
    litSize.reset();
    followFramebuffer(size);
    setRenderSwitches();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Has to come after the defaults above, which it overrides when scaling is active, and before
    // the passes that read them.
    scaled.bindForScene(*this, size);
    renderPasses();
    drawEnvironmentObjects();
    scaled.present(framebuffer, size);
}

void SceneDriver::setRenderSwitches() {
    if (!scene->gameObjects.empty()) {
        normalMappingEnabled = true;
        fogEnabled = true;
    }
}

// Shadows come from the first point light alone, so the scene must hold at least one. The depth
// pass has to finish before the filter reads its cube map, and the filter before the lit pass uses
// its result.
void SceneDriver::renderPasses() {
    // Shadow depth pass: all six faces of the cube map in one pass.
    shadowMap->update(scene->pointLights->front()->position);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap->framebuffer);
    glBindTexture(GL_TEXTURE_CUBE_MAP, shadowMap->depthCubeMap);
    glViewport(0, 0, shadowMap->width, shadowMap->height);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shadowTransforms = shadowMap->lightSpaceMatrices;
    scene->render(DEPTH_SHADER);
    // The lit pass reads the shadow prefiltered once here, not per pixel.
    shadowFilter->run(shadowMap->depthCubeMap, kShadowFarPlane);
    shadowFilter->bindForLitPass();

    // Lit pass over the whole framebuffer, whatever size the window now has.
    const FramebufferSize lit = litSize ? *litSize : framebufferSize();
    // The depth pass left the viewport at the shadow map's size, so it must be set again here.
    glViewport(0, 0, lit.width, lit.height);
    glBindFramebuffer(GL_FRAMEBUFFER, litFramebuffer);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shadowCubeMap = shadowMap->depthCubeMap;
    glEnable(GL_CULL_FACE);
    scene->render(SHADOW_SHADER);
    glDisable(GL_CULL_FACE);
}

// The leading :: is needed: without it the name finds this member, which takes no arguments.
void SceneDriver::drawEnvironmentObjects() { ::drawEnvironmentObjects(*scene, captures); }

void SceneDriver::followFramebuffer(FramebufferSize size) {
    framebufferHanded_ = true;
    framebuffer_ = size;
    mainCamera.followFramebuffer(size.width, size.height);
}

// Until a frame has handed over a size, the configured window size is used.
FramebufferSize SceneDriver::framebufferSize() const {
    return framebufferHanded_ ? framebuffer_ : FramebufferSize{WINDOW_WIDTH, WINDOW_HEIGHT};
}

// Refreshes the stored link state after a rebuild; the filter must exist, so buildScene comes
// first.
void SceneDriver::programsRebuilt() { shadowFilter->linked = isLinkedProgram(shadowFilter->program); }

// No frame may be drawn after this, as the shadow map and filter pointers are null from here on.
void SceneDriver::shutdown() {
    captures.clear();
    // Called after the context is gone: the filter's GL objects are left to
    // the end of the process, not deleted without a context.
    static_cast<void>(shadowFilter.release());
    shadowMap.reset();
}
