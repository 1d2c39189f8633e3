#pragma once

#include <filesystem>
#include <optional>

#include "output/route_recorder.h"
#include "ui/key_table.h"

struct GLFWwindow;
struct FrameOptions;

// The keys of ui/key_table.h and the mouse. With AUTOMATIC_CAMERA_MOVEMENT 0
// and CURSOR_DISABLED non-zero the main camera is steered by hand ("free
// camera") and the table's free-camera keys count. The keys of
// ui/frame_keys.h change `options`, the frame loop's.
class Controls {
public:
    // Captures the cursor and places the camera at the route's start when
    // the camera is free. Needs the settings loaded. Screenshots go to `outputDir`.
    Controls(GLFWwindow* window, std::filesystem::path outputDir, FrameOptions& options);
    // Takes its callbacks and pointer off the window, which may outlive it
    // and still deliver events.
    ~Controls();
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    // Whether fixed steps run at all: in the flight, and in the free camera
    // (whose movement takes them even while paused).
    bool stepsRun() const;
    // A paused flight holds the clock still: no steps come due meanwhile.
    bool clockHeld() const { return paused && !freeCamera; }
    // Whether the scene (route, objects, firefly, fog) takes its fixed step.
    bool sceneRuns() const { return !paused; }

    // Once per frame: turns the free camera by the mouse's movement.
    void followMouse();
    // Once per fixed step: moves the free camera by the held keys and
    // records its pose while a route is being recorded.
    void moveCamera();
    // Before the buffers are swapped: saves the frame if F12 was pressed.
    void saveScreenshotIfAsked();

    bool recording() const { return recorder_.recording(); }
    // Whether the mouse steers the camera now (the free camera, cursor not handed to the overlay).
    bool mouseSteers() const { return freeCamera && !cursorFreed_; }

    // What the window's key callback does with a key, callable without a
    // window event. A held key repeats only the timeline's steps.
    void onKeyPressed(int key, int mods, bool repeated = false);

    // The step the timeline keys ask for, from `current`, once.
    std::optional<unsigned long> takeTimelineTarget(unsigned long current);
    // Whether F5 was pressed since the last call.
    bool takeReloadRequest();
    // Whether F11 was pressed since the last call.
    bool takeCaptureRequest();

    const bool freeCamera;
    bool paused = false;
    bool overlayShown = false;

private:
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void onFocus(GLFWwindow* window, int focused);
    static void onCursorEnter(GLFWwindow* window, int entered);
    void toggleRecording();
    void toggleCursor();

    GLFWwindow* window_;
    RouteRecorder recorder_;
    std::filesystem::path outputDir_;
    FrameOptions& options_;
    bool screenshotAsked_ = false;
    bool cursorFreed_ = false;     // Tab handed it to the overlay
    bool reloadAsked_ = false;
    bool captureAsked_ = false;
    bool toTimelineStart_ = false;
    long timelineSteps_ = 0;  // steps asked for by Right (+1) and Left (-1)
    bool cursorCaptured_ = false;  // until then the cursor's moves are not turns
    double cursorX_ = 0, cursorY_ = 0;
};
