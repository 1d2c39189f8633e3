// skaldmark-demo: opens the window and flies the camera through the village
// (or lets the viewer steer it) until the window is closed, Escape is
// pressed or SIGINT or SIGTERM arrives. Started in a run directory, settings
// come from "../config.ini"; anywhere else from the installed data (see
// app/run_paths.h). The command line overrides them (see --help).
#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/config.h"
#include "app/console_wait.h"
#include "ui/capture_key.h"
#include "ui/controls.h"
#include "app/demo_start.h"
#include "frame/frame_clock.h"
#include "ui/frame_times.h"
#include "app/huge_page_restart.h"
#include "inspect/frame_options.h"
#include "targets/multisample_target.h"
#include "ui/loading_screen.h"
#include "ui/overlay.h"
#include "ui/overlay_panels.h"
#include "inspect/pass_timer.h"
#include "inspect/renderdoc_capture.h"
#include "ui/progress_line.h"
#include "targets/scaled_render.h"
#include "app/run_paths.h"
#include "app/startup.h"
#include "app/stop_signals.h"
#include "frame/scene_driver.h"
#include "ui/shader_reload.h"
#include "ui/timeline.h"
#include "base/startup_profile.h"

namespace {

GLFWwindow* window = nullptr;
// The window's framebuffer as the window system last reported it.
FramebufferSize windowFramebuffer{0, 0};

// The viewport set here holds only until the lit pass sets its own; the loop
// hands the new size to the lit pass and the main camera at the next frame.
void framebufferSizeCallback(GLFWwindow*, int width, int height) {
    glViewport(0, 0, width, height);
    windowFramebuffer = {width, height};
}

// SIGINT or SIGTERM close the window as Escape does, so that whatever the
// loop's owners write (a route being recorded) is finished on the way out.
bool windowClosing() {
    if (stopRequested())
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    return glfwWindowShouldClose(window);
}

// Shader files saved since the last frame, or F5: their programs are built
// again; one that fails opens the overlay, which shows why.
void reloadShaders(ShaderReload& reload, Controls& controls, SceneDriver& driver) {
    ReloadOutcome outcome = reload.rebuildChanged();
    if (controls.takeReloadRequest()) {
        const ReloadOutcome all = reload.rebuildAll();
        outcome.rebuilt |= all.rebuilt;
        outcome.failed |= all.failed;
    }
    if (outcome.rebuilt)
        driver.programsRebuilt();
    if (outcome.failed)
        controls.overlayShown = true;
}

// The window, the route, the scene and its reflections, with the loading
// screen up meanwhile; Escape, closing the window, SIGINT or SIGTERM stops
// the build. The shader files are watched from before the programs are first
// built, so no save is missed.
Startup startWithLoadingScreen(SceneDriver& driver, const DemoStart& start, std::optional<ShaderReload>& reload) {
    std::optional<LoadingScreen> loading;
    std::optional<ProgressLine> line;
    StartupRequest request;
    request.context = ContextKind::Window;
    request.size = {WINDOW_WIDTH, WINDOW_HEIGHT};
    request.title = "Skaldmark-Demo";
    request.route = start.route;
    request.windowOpened = [&](GLFWwindow* opened) {
        window = opened;
        glfwSetFramebufferSizeCallback(window, framebufferSizeCallback);
        // On a HiDPI screen the framebuffer is larger than the window from the start.
        glfwGetFramebufferSize(window, &windowFramebuffer.width, &windowFramebuffer.height);
        driver.followFramebuffer(windowFramebuffer);
        loading.emplace(window);
        line.emplace();
    };
    request.reached = [&](StartupMilestone milestone) {
        if (milestone == StartupMilestone::Context)
            reload.emplace("Shader", !start.paths.installed);
    };
    request.progress = [&](int done, int total) {
        line->show(done, total);
        return loading->show(done, total) && !stopRequested();
    };
    return startUp(driver, request);
}

// Runs frames until the window is asked to close. What it makes (the
// overlay, the scaled target) is gone when it returns, before the context.
void runFrameLoop(SceneDriver& driver, ShaderReload& reload, const std::filesystem::path& outputDir,
                  bool printStartupProfile) {
    startupProfile().enter("controls and overlay");
    FrameOptions options;
    Controls controls(window, outputDir, options);
    ScaledRender scaled(RENDER_SCALE);
    // Times passes only while the overlay shows them.
    PassTimer passTimer(true, false);
    Overlay overlay(window);
    overlay.addPanel("Switches and view", [&options] { frameOptionsPanel(options); });
    overlay.addPanel("Time per pass", PassTimesPanel(passTimer));
    CaptureKey captureKey(RenderDocCapture::inThisProcess(), std::cout);
    startupProfile().leave();
    std::optional<StartupStage> firstFrame;
    firstFrame.emplace("first frame, with the driver's variant compiles");
    FrameTimes frameTimes;
    const TimelineRange timeline =
        timelineRange(controls.freeCamera, AUTOMATIC_CAMERA_MOVEMENT != 0, driver.flyingRecordedRoute());
    FrameClock clock;
    options.msaa = msaaWithinDriverLimit(MSAA);
    clock.lastFrameTime = static_cast<float>(glfwGetTime());

    while (!windowClosing()) {
        const float now = static_cast<float>(glfwGetTime());
        frameTimes.add(now - clock.lastFrameTime);
        if (controls.clockHeld())
            holdFrameClock(clock, now);
        else
            advanceFrameClock(clock, now);
        controls.followMouse();
        for (unsigned due = takeDueSteps(clock, controls.stepsRun()); due > 0; --due) {
            controls.moveCamera();
            if (controls.sceneRuns())
                driver.fixedStep();
        }
        if (const auto target = controls.takeTimelineTarget(driver.stepsTaken()); target && timeline.shown)
            jumpTo(driver, clock, *target);
        reloadShaders(reload, controls, driver);
        if (controls.takeCaptureRequest())
            captureKey.pressed();

        if (!windowFramebuffer.hasArea()) {
            // Minimised: nothing to draw into; sleep until an event or the next step is due.
            glfwWaitEventsTimeout(kFixedStepSeconds);
            continue;
        }
        PassTimer* timer = controls.overlayShown ? &passTimer : nullptr;
        driver.renderFrame(scaled, {0, windowFramebuffer}, options, timer);
        controls.saveScreenshotIfAsked();
        if (controls.overlayShown) {
            TimedPass timed(timer, FramePass::Overlay);
            OverlayReadings readings =
                currentReadings(driver.stepsTaken(), windowFramebuffer, scaled.scale(), controls.recording());
            readings.msaaSamples = driver.msaaSamples();
            readings.shaderProblems = reload.problems();
            readings.captureNote = captureKey.note();
            if (const auto dragged = overlay.draw(frameTimes, readings, timeline))
                jumpTo(driver, clock, *dragged);
        }

        glfwSwapBuffers(window);
        captureKey.afterFrame();
        if (firstFrame) {
            firstFrame.reset();
            startupProfile().finish();
            if (printStartupProfile)
                startupProfile().print(std::cout);
        }
        glfwPollEvents();
    }
}

}  // namespace

int main(int argc, char** argv) {
    restartWithHugePages(argv);
    catchStopSignals();
    startStartupProfile(firstMainEntry());
    startupProfile().enter("settings and command line");
    const DemoStart start = prepareDemo(argc, argv);
    startupProfile().leave();
    if (start.exitNow)
        return *start.exitNow;

    SceneDriver driver;
    std::optional<ShaderReload> reload;
    const Startup startup = startWithLoadingScreen(driver, start, reload);
    if (startup.problem != ContextProblem::None) {
        std::cout << startup.error << std::endl;
        if (startup.problem == ContextProblem::NoGlfw) {
            waitForKeyPressIfInteractive();
            std::exit(-1);
        }
        return -1;
    }
    if (startup.built)
        runFrameLoop(driver, *reload, start.paths.outputDir, start.startupProfile);

    glfwTerminate();
    driver.shutdown();
    return 0;
}
