#include "frame/scene_driver.h"

#include <glad/gl.h>

#include <optional>

#include "app/config.h"
#include "inspect/frame_views.h"
#include "inspect/pass_timer.h"
#include "targets/multisample_target.h"
#include "app/render_state.h"
#include "targets/scaled_render.h"
#include "camera/camera.h"
#include "camera/path_interpolation.h"
#include "gpu/linked_program.h"
#include "base/startup_profile.h"
#include "lighting/light.h"
#include "lighting/shadow_filter.h"
#include "lighting/shadow_map.h"
#include "scene/environment_capture.h"
#include "scene/scene.h"

bool endReached = false;

SceneDriver::SceneDriver() = default;
SceneDriver::~SceneDriver() = default;

void SceneDriver::prepareCameraPaths(const std::vector<RoutePose>& recordedRoute) {
    if (AUTOMATIC_CAMERA_MOVEMENT == 0)
        return;
    if (!recordedRoute.empty()) {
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
    if (!scene->complete)
        return false;
    StartupStage stage("shadow map and its filter");
    shadowMap = std::make_unique<ShadowMap>(scene, scene->pointLights);
    shadowFilter = std::make_unique<ShadowFilter>(shadowMap->width);
    startState_ = SceneState::capture(*scene);
    return true;
}

void SceneDriver::captureEnvironments() {
    StartupStage stage("reflection capture");
    captures = captureEnvironmentMaps(*scene);
}

void SceneDriver::fixedStep() {
    if (mainCamera.positionIndex < mainCamera.positionPath.size())
        mainCamera.position = mainCamera.positionPath[mainCamera.positionIndex];
    if (mainCamera.directionIndex < mainCamera.directionPath.size())
        mainCamera.front = mainCamera.directionPath[mainCamera.directionIndex];
    ++mainCamera.positionIndex;
    ++mainCamera.directionIndex;

    // Only a route ends: a camera without one (free or still) never starts the fade.
    const bool onRoute = !mainCamera.positionPath.empty();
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
    if (step < stepsTaken_ && startState_) {
        startState_->restore(*scene);
        stepsTaken_ = 0;
    }
    while (stepsTaken_ < step)
        fixedStep();
}

void SceneDriver::renderFrame(ScaledRender& scaled, unsigned int framebuffer, FramebufferSize size,
                              const FrameOptions& options, PassTimer* timer) {
    timer_ = timer;
    if (timer_)
        timer_->beginFrame();
    litFramebuffer = framebuffer;
    litSize.reset();
    followFramebuffer(size);
    setRenderSwitches();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scaled.bindForScene(*this, size);
    const bool multisampled = options.multisampled();
    const unsigned int resolved = litFramebuffer;
    if (multisampled) {
        if (!multisample)
            multisample = std::make_unique<MultisampleTarget>();
        const FramebufferSize lit = litSize ? *litSize : size;
        multisample->bindForScene(lit, options.msaa);
        litFramebuffer = multisample->framebuffer();
        litSize = lit;
    }
    msaaSamples_ = multisampled ? multisample->samples() : 0;
    renderPasses(options);
    {
        TimedPass timed(timer_, FramePass::EnvironmentObjects);
        drawEnvironmentObjects(options);
    }
    // Resolved before the views, the scale-up and anything that reads the frame.
    if (multisampled) {
        multisample->resolveInto(resolved);
        litFramebuffer = resolved;
    }
    if (!options.plain())
        views().afterScene(options, *this, litSize ? *litSize : framebufferSize());
    {
        // At scale 1 there is nothing to scale up, and nothing to time.
        TimedPass timed(scaled.active() ? timer_ : nullptr, FramePass::ScaleUp);
        scaled.present(framebuffer, size);
    }
    timer_ = nullptr;
}

int SceneDriver::msaaSamples() const { return msaaSamples_; }

void SceneDriver::setRenderSwitches() {
    if (!scene->gameObjects.empty()) {
        normalMappingEnabled = true;
        fogEnabled = true;
    }
}

void SceneDriver::renderPasses(const FrameOptions& options) {
    // Shadow depth pass: all six faces of the cube map in one pass.
    std::optional<TimedPass> timed(std::in_place, timer_, FramePass::ShadowDepth);
    shadowMap->update(scene->pointLights->front()->position);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap->framebuffer);
    glBindTexture(GL_TEXTURE_CUBE_MAP, shadowMap->depthCubeMap);
    glViewport(0, 0, shadowMap->width, shadowMap->height);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shadowTransforms = shadowMap->lightSpaceMatrices;
    scene->render(DEPTH_SHADER);
    timed.emplace(timer_, FramePass::ShadowFilter);
    // The lit pass reads the shadow prefiltered once here, not per pixel.
    shadowFilter->run(shadowMap->depthCubeMap, kShadowFarPlane);
    shadowFilter->bindForLitPass();
    timed.emplace(timer_, FramePass::Lit);

    // Lit pass over the whole framebuffer, whatever size the window now has.
    const FramebufferSize lit = litSize ? *litSize : framebufferSize();
    glViewport(0, 0, lit.width, lit.height);
    glBindFramebuffer(GL_FRAMEBUFFER, litFramebuffer);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    if (!options.plain())
        views().beforeLitPass(options, *scene, lit);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shadowCubeMap = shadowMap->depthCubeMap;
    glEnable(GL_CULL_FACE);
    const bool alphaToCoverage = options.multisampled();
    if (alphaToCoverage)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    if (options.plain())
        scene->render(SHADOW_SHADER);
    else
        views().litPass(options, *scene);
    if (alphaToCoverage)
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_CULL_FACE);
}

void SceneDriver::drawEnvironmentObjects(const FrameOptions& options) {
    if (options.plain())
        ::drawEnvironmentObjects(*scene, captures);
    else
        views().environmentObjects(options, *scene, captures);
}

FrameViews& SceneDriver::views() {
    if (!views_)
        views_ = std::make_unique<FrameViews>();
    return *views_;
}

void SceneDriver::followFramebuffer(FramebufferSize size) {
    framebufferHanded_ = true;
    framebuffer_ = size;
    mainCamera.followFramebuffer(size.width, size.height);
}

FramebufferSize SceneDriver::framebufferSize() const {
    return framebufferHanded_ ? framebuffer_ : FramebufferSize{WINDOW_WIDTH, WINDOW_HEIGHT};
}

void SceneDriver::programsRebuilt() { shadowFilter->linked = isLinkedProgram(shadowFilter->program); }

void SceneDriver::shutdown() {
    captures.clear();
    // Called after the context is gone: the filter's GL objects are left to
    // the end of the process, not deleted without a context.
    static_cast<void>(shadowFilter.release());
    if (multisample)
        multisample->abandon();
    shadowMap.reset();
}
