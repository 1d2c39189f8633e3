/*
 * Turns GLFW's key, focus and cursor events into state that the frame loop reads. The static
 * callbacks find their object through the window's user pointer, and key events go on to
 * onKeyPressed. Pause, overlay, cursor and recording change at once, while screenshots, reloads,
 * captures and timeline steps are only noted until the loop collects them, which also clears the
 * note. Mouse movement and held movement keys are polled instead, by followMouse and moveCamera,
 * and both steer mainCamera.
 */
#include "ui/controls.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <utility>

#include "app/config.h"
#include "frame/frame_clock.h"
#include "ui/frame_keys.h"
#include "output/screenshot.h"
#include "camera/camera.h"
#include "camera/free_camera.h"

Controls::Controls(GLFWwindow* window, std::filesystem::path outputDir, FrameOptions& options)
    : freeCamera(AUTOMATIC_CAMERA_MOVEMENT == 0 && CURSOR_DISABLED != 0),
      window_(window),
      outputDir_(std::move(outputDir)),
      options_(options) {
    // Set before the callbacks, which use the pointer without a null check.
    glfwSetWindowUserPointer(window, this);
    glfwSetKeyCallback(window, onKey);
    if (!freeCamera)
        return;
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    glfwSetWindowFocusCallback(window, onFocus);
    glfwSetCursorEnterCallback(window, onCursorEnter);
    placeAtRouteStart(mainCamera);
}

Controls::~Controls() {
    glfwSetKeyCallback(window_, nullptr);
    glfwSetWindowFocusCallback(window_, nullptr);
    glfwSetCursorEnterCallback(window_, nullptr);
    // Clears the pointer only while it is still this object's, so one set later by another owner
    // survives.
    if (glfwGetWindowUserPointer(window_) == this)
        glfwSetWindowUserPointer(window_, nullptr);
}

bool Controls::stepsRun() const { return freeCamera || AUTOMATIC_CAMERA_MOVEMENT != 0; }

void Controls::onKey(GLFWwindow* window, int key, int, int action, int mods) {
    if (action != GLFW_RELEASE)
        static_cast<Controls*>(glfwGetWindowUserPointer(window))->onKeyPressed(key, mods, action == GLFW_REPEAT);
}

void Controls::onKeyPressed(int key, int mods, bool repeated) {
    const KeyAction wanted = keyAction(key, freeCamera);
    // A held arrow key steps on; every other key acts once per press.
    if (repeated && wanted != KeyAction::StepForward && wanted != KeyAction::StepBack)
        return;
    // The frame's own keys are tried first, and a key they take never reaches the switch below.
    if (!repeated && applyFrameKey(options_, key, mods))
        return;
    switch (wanted) {
    case KeyAction::Close: glfwSetWindowShouldClose(window_, GLFW_TRUE); break;
    case KeyAction::Screenshot: screenshotAsked_ = true; break;
    case KeyAction::Pause: paused = !paused; break;
    case KeyAction::ToggleOverlay: overlayShown = !overlayShown; break;
    case KeyAction::ToggleRecording: toggleRecording(); break;
    case KeyAction::ToggleCursor: toggleCursor(); break;
    // Adds 0 unless paused. Presses add up until they are collected: three Rights and one Left
    // leave 2.
    case KeyAction::StepForward: timelineSteps_ += paused ? 1 : 0; break;
    case KeyAction::StepBack: timelineSteps_ -= paused ? 1 : 0; break;
    // Drops the steps counted so far, while later ones count from step 0: Right, Home, Right asks
    // for step 1.
    case KeyAction::TimelineStart:
        toTimelineStart_ = true;
        timelineSteps_ = 0;
        break;
    case KeyAction::ReloadShaders: reloadAsked_ = true; break;
    case KeyAction::CaptureFrame: captureAsked_ = true; break;
    default: break;  // the frame's options and the held keys are answered elsewhere
    }
}

// Reached only with the free camera, since keyAction gives None for Tab otherwise.
void Controls::toggleCursor() {
    cursorFreed_ = !cursorFreed_;
    glfwSetInputMode(window_, GLFW_CURSOR, cursorFreed_ ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_DISABLED);
    // Taking it back moves it to the window's middle: not a turn.
    cursorCaptured_ = false;
}

std::optional<unsigned long> Controls::takeTimelineTarget(unsigned long current) {
    if (!toTimelineStart_ && timelineSteps_ == 0)
        return std::nullopt;
    // Signed, so that the sum may fall below zero before it is clamped: from step 2, five Lefts
    // give -3 and so step 0. Home followed by two Rights gives step 2 whatever `current` is.
    const long from = toTimelineStart_ ? 0 : static_cast<long>(current);
    const long target = std::max(0L, from + timelineSteps_);
    toTimelineStart_ = false;
    timelineSteps_ = 0;
    return static_cast<unsigned long>(target);
}

// Reads and clears in one go, so several presses between two calls count as one request.
bool Controls::takeReloadRequest() { return std::exchange(reloadAsked_, false); }

bool Controls::takeCaptureRequest() { return std::exchange(captureAsked_, false); }

void Controls::toggleRecording() {
    if (recorder_.recording()) {
        recorder_.stop();
        return;
    }
    recorder_.start(outputDir_, std::time(nullptr));
}

void Controls::onFocus(GLFWwindow* window, int focused) {
    if (focused)
        static_cast<Controls*>(glfwGetWindowUserPointer(window))->cursorCaptured_ = false;
}

// Capturing the cursor moves the pointer into the window's middle, and
// entering the window puts the captured cursor at the pointer's place there:
// a jump, not a turn. When the window already had the focus (the loading
// screen took that event), no focus event comes after the capture to mark it.
void Controls::onCursorEnter(GLFWwindow* window, int entered) {
    if (entered)
        static_cast<Controls*>(glfwGetWindowUserPointer(window))->cursorCaptured_ = false;
}

void Controls::followMouse() {
    if (!mouseSteers())
        return;
    double x = 0, y = 0;
    glfwGetCursorPos(window_, &x, &y);
    // Capturing the cursor moves it to the window's middle: not a turn.
    if (!cursorCaptured_) {
        // This reading only becomes the point the next one is measured from.
        cursorX_ = x;
        cursorY_ = y;
        cursorCaptured_ = true;
        return;
    }
    // Passes on the movement since the last call: from x 400 to 410 is 10. The stored position
    // must be updated after this, or the difference would be zero.
    turnCamera(mainCamera, static_cast<float>(x - cursorX_), static_cast<float>(y - cursorY_));
    cursorX_ = x;
    cursorY_ = y;
}

void Controls::moveCamera() {
    if (!freeCamera)
        return;
    // True when at least one of the action's keys is down, so E and Space held together count the
    // same as either alone.
    const auto held = [this](KeyAction action) {
        for (int key : keysFor(action))
            if (glfwGetKey(window_, key) == GLFW_PRESS)
                return true;
        return false;
    };
    MoveKeys keys;
    keys.forward = held(KeyAction::MoveForward);
    keys.back = held(KeyAction::MoveBack);
    keys.left = held(KeyAction::MoveLeft);
    keys.right = held(KeyAction::MoveRight);
    keys.up = held(KeyAction::MoveUp);
    keys.down = held(KeyAction::MoveDown);
    keys.fast = held(KeyAction::MoveFast);
    // Uses the length of a fixed step, not of the frame, so the speed does not depend on the frame
    // rate. The recorder gets the pose after the move.
    mainCamera.position += moveStep(mainCamera, keys, kFixedStepSeconds);
    recorder_.record({mainCamera.position, mainCamera.front});
}

void Controls::saveScreenshotIfAsked() {
    if (!screenshotAsked_)
        return;
    screenshotAsked_ = false;
    int width = 0, height = 0;
    // The framebuffer's size is in pixels; the window's is in screen coordinates and can differ on
    // high-density displays.
    glfwGetFramebufferSize(window_, &width, &height);
    saveScreenshot(width, height, outputDir_);
}
