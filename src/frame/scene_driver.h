#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/framebuffer_size.h"
#include "camera/route_file.h"
#include "frame/flight_end.h"
#include "frame/scene_state.h"
#include "inspect/frame_options.h"
#include "inspect/frame_plan.h"
#include "scene/scene.h"
#include "targets/frame_target.h"

class ShadowMap;
class ShadowFilter;
class EnvironmentCapture;
class ScaledRender;
class FrameViews;
class PassTimer;
class MultisampleTarget;
struct ViewInputs;

// The work the frame loop does for the scene. The demo, the capture tool and
// the tests all call these same steps, so a frame rendered headlessly is the
// frame the demo shows.
class SceneDriver {
public:
    SceneDriver();
    ~SceneDriver();

    // Start-up step A: interpolate the main camera's route (before the loader).
    // Given recorded poses, the camera flies those instead, one per fixed
    // step, and the fade into fog starts in the step that takes the last one.
    void prepareCameraPaths(const std::vector<RoutePose>& recordedRoute = {});
    // Start-up step B: build the scene and the shadow map (context current),
    // telling `progress` about each object. False when `progress` stopped
    // it: the scene is then incomplete and has no shadow map.
    bool buildScene(const BuildProgress& progress = {});
    // Start-up: render the reflection cube maps of the environment-mapped objects.
    void captureEnvironments();

    // One fixed simulation step (kFixedStepSeconds).
    void fixedStep();
    // Fixed steps taken since start-up.
    unsigned long stepsTaken() const { return stepsTaken_; }
    // Brings the scene to the state after `step` fixed steps, without
    // drawing: onwards by fixed steps, or back by restoring the state kept
    // at start-up and stepping on from there. The timeline, the capture tool,
    // the benchmark and the tests all reach their steps through it.
    void stepTo(unsigned long step);
    // Whether the camera flies a recorded route rather than the built-in one.
    bool flyingRecordedRoute() const { return flyingRecordedRoute_; }

    // One whole frame into `window` (framebuffer 0: the window's): render
    // switches, clear, shadow and lit passes, the environment-mapped objects,
    // through `scaled`'s smaller target when it is active and through a
    // multisampled one when `options` ask for MSAA, resolved before the
    // scale-up. The lit pass covers the frame and the main camera takes its
    // aspect. Given a `timer`, each pass is timed into it; without one the
    // frame makes no timing calls.
    void renderFrame(ScaledRender& scaled, const FrameTarget& window, const FrameOptions& options = {},
                     PassTimer* timer = nullptr);

    // Frame step 1, before the window is cleared.
    void setRenderSwitches();
    // Frame steps 2 and 3: the shadow depth pass, then the lit pass into
    // `lit` with the programs `plan` asks for (the leaves' cut-outs as
    // coverage when it draws into several samples).
    void renderPasses(const FrameTarget& lit, const FramePlan& plan = {});
    // The plain frame's passes into the window, at framebufferSize().
    void renderPasses();
    // After the lit pass: the environment-mapped objects with their cube maps
    // (lit like the others when `plan` says so).
    void drawEnvironmentObjects(const FramePlan& plan = {});

    // After programs were built again in place: what was decided from their
    // first build follows (the shadow filter runs once its program links).
    void programsRebuilt();

    // Releases the loop's local lists; the scene itself lives until exit.
    void shutdown();

    // The lit pass draws over `size` and the main camera projects with its
    // aspect from the next frame on (the window's framebuffer, or an
    // offscreen target). Until a size is handed it is the configured
    // WINDOW_WIDTH x WINDOW_HEIGHT.
    void followFramebuffer(FramebufferSize size);
    FramebufferSize framebufferSize() const;

    // Samples a pixel the last frame's lit pass really had (0: not multisampled).
    int msaaSamples() const { return litTarget_.samples; }
    // Where the last frame's lit pass drew: the window handed to the frame,
    // the render scale's smaller target or the multisampled one.
    const FrameTarget& litTarget() const { return litTarget_; }

    Scene* scene = nullptr;  // built once, never destroyed
    std::unique_ptr<ShadowMap> shadowMap;
    std::unique_ptr<ShadowFilter> shadowFilter;
    std::vector<EnvironmentCapture> captures;
    std::unique_ptr<MultisampleTarget> multisample;  // made by the first frame that asks for MSAA

private:
    // What the frame options need beyond the plain frame, made on first use.
    FrameViews& views();
    // What the views read of the frame drawn into `lit`.
    ViewInputs viewInputs(const FrameTarget& lit) const;

    std::unique_ptr<FrameViews> views_;

    PassTimer* timer_ = nullptr;  // the frame's, while it renders
    bool flyingRecordedRoute_ = false;
    unsigned long stepsTaken_ = 0;
    FrameTarget litTarget_;
    std::optional<SceneState> startState_;  // step 0, kept when the scene is built
    bool framebufferHanded_ = false;
    FramebufferSize framebuffer_{0, 0};
};
