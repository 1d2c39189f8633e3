/*
 * Turns GLFW key, focus and cursor input into camera movement and into requests for the frame
 * loop. The callbacks find the object through the window's user pointer. Screenshot, reload and
 * timeline keys only leave a mark, which saveScreenshotIfAsked, takeReloadRequest and
 * takeTimelineTarget later act on and clear. For the free camera, followMouse turns by cursor
 * differences, and moveCamera advances one fixed step and passes the pose to the recorder; both
 * return at once in the other modes.
 */
#include "app/controls.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <utility>

#include "app/config.h"
#include "app/frame_clock.h"
#include "app/screenshot.h"
#include "camera/camera.h"
#include "camera/free_camera.h"

Controls::Controls(GLFWwindow* window, std::filesystem::path outputDir)
    : freeCamera(AUTOMATIC_CAMERA_MOVEMENT == 0 && CURSOR_DISABLED != 0),
      window_(window),
      outputDir_(std::move(outputDir)) {
    // GLFW keeps this raw address and the callbacks cast it back, so the object must stay in place
    // for as long as the window can deliver events.
    glfwSetWindowUserPointer(window, this);
    glfwSetKeyCallback(window, onKey);
    if (!freeCamera)
        return;
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    glfwSetWindowFocusCallback(window, onFocus);
    placeAtRouteStart(mainCamera);
}

bool Controls::stepsRun() const { return freeCamera || AUTOMATIC_CAMERA_MOVEMENT != 0; }

// Depends on nothing but its arguments. The mode matters only for R, which does nothing unless the
// camera is free.
KeyAction keyAction(int key, bool freeCamera) {
    switch (key) {
    case GLFW_KEY_ESCAPE: return KeyAction::Close;
    case GLFW_KEY_F12: return KeyAction::Screenshot;
    case GLFW_KEY_P: return KeyAction::Pause;
    case GLFW_KEY_F1: return KeyAction::ToggleOverlay;
    case GLFW_KEY_R: return freeCamera ? KeyAction::ToggleRecording : KeyAction::None;
    case GLFW_KEY_RIGHT: return KeyAction::StepForward;
    case GLFW_KEY_LEFT: return KeyAction::StepBack;
    case GLFW_KEY_HOME: return KeyAction::TimelineStart;
    case GLFW_KEY_F5: return KeyAction::ReloadShaders;
    default: return KeyAction::None;
    }
}

void Controls::onKey(GLFWwindow* window, int key, int, int action, int) {
    if (action == GLFW_RELEASE)
        return;
    auto* controls = static_cast<Controls*>(glfwGetWindowUserPointer(window));
    const KeyAction wanted = keyAction(key, controls->freeCamera);
    // A held arrow key steps on; every other key acts once per press.
    const bool stepping = wanted == KeyAction::StepForward || wanted == KeyAction::StepBack;
    if (action == GLFW_REPEAT && !stepping)
        return;
    switch (wanted) {
    case KeyAction::Close: glfwSetWindowShouldClose(window, GLFW_TRUE); break;
    case KeyAction::Screenshot: controls->screenshotAsked_ = true; break;
    case KeyAction::Pause: controls->paused = !controls->paused; break;
    case KeyAction::ToggleOverlay: controls->overlayShown = !controls->overlayShown; break;
    case KeyAction::ToggleRecording: controls->toggleRecording(); break;
    // Arrow keys count only while paused. Presses between two calls of takeTimelineTarget add up:
    // three to the right and one to the left leave 2.
    case KeyAction::StepForward: controls->timelineSteps_ += controls->paused ? 1 : 0; break;
    case KeyAction::StepBack: controls->timelineSteps_ -= controls->paused ? 1 : 0; break;
    case KeyAction::TimelineStart:
        // Drops the steps counted so far, because the jump makes them meaningless. Arrows pressed
        // afterwards count from the start: Home, Right, Right while paused gives target 2.
        controls->toTimelineStart_ = true;
        controls->timelineSteps_ = 0;
        break;
    case KeyAction::ReloadShaders: controls->reloadAsked_ = true; break;
    case KeyAction::None: break;
    }
}

// Hands over the pending jump once. An empty result means no jump was asked for, which differs
// from a target of 0.
std::optional<unsigned long> Controls::takeTimelineTarget(unsigned long current) {
    if (!toTimelineStart_ && timelineSteps_ == 0)
        return std::nullopt;
    const long from = toTimelineStart_ ? 0 : static_cast<long>(current);
    // Computed in signed long so that stepping back past the start can be clamped: from 5 with -8
    // steps the sum is -3 and the target 0. Unsigned arithmetic would wrap to a huge step.
    const long target = std::max(0L, from + timelineSteps_);
    toTimelineStart_ = false;
    timelineSteps_ = 0;
    return static_cast<unsigned long>(target);
}

// Reads and clears in one go, so several presses before a call lead to one reload.
bool Controls::takeReloadRequest() { return std::exchange(reloadAsked_, false); }

void Controls::toggleRecording() {
    if (recorder_.recording()) {
        recorder_.stop();
        return;
    }
    recorder_.start(outputDir_, std::time(nullptr));
}

void Controls::onFocus(GLFWwindow* window, int focused) {
    // Makes the next followMouse take a fresh reference point. Without it, the distance the cursor
    // travelled while the window was out of focus would turn the camera.
    if (focused)
        static_cast<Controls*>(glfwGetWindowUserPointer(window))->cursorCaptured_ = false;
}

void Controls::followMouse() {
    if (!freeCamera)
        return;
    double x = 0, y = 0;
    glfwGetCursorPos(window_, &x, &y);
    // Capturing the cursor moves it to the window's middle: not a turn.
    if (!cursorCaptured_) {
        cursorX_ = x;
        cursorY_ = y;
        cursorCaptured_ = true;
        return;
    }
    // Only the change since the last call counts: x going from 400 to 412 passes 12.
    turnCamera(mainCamera, static_cast<float>(x - cursorX_), static_cast<float>(y - cursorY_));
    cursorX_ = x;
    cursorY_ = y;
}

void Controls::moveCamera() {
    if (!freeCamera)
        return;
    // Polls the key state instead of using onKey, which ignores repeats of these keys, so a held
    // key moves the camera on every step.
    const auto held = [this](int key) { return glfwGetKey(window_, key) == GLFW_PRESS; };
    MoveKeys keys;
    keys.forward = held(GLFW_KEY_W);
    keys.back = held(GLFW_KEY_S);
    keys.left = held(GLFW_KEY_A);
    keys.right = held(GLFW_KEY_D);
    keys.up = held(GLFW_KEY_E) || held(GLFW_KEY_SPACE);
    keys.down = held(GLFW_KEY_Q) || held(GLFW_KEY_LEFT_CONTROL) || held(GLFW_KEY_RIGHT_CONTROL);
    keys.fast = held(GLFW_KEY_LEFT_SHIFT) || held(GLFW_KEY_RIGHT_SHIFT);
    // Uses the fixed step's length, not the frame's time, so the movement does not depend on the
    // frame rate.
    mainCamera.position += moveStep(mainCamera, keys, kFixedStepSeconds);
    // Comes after the move, so the recorded pose is the one reached in this step.
    recorder_.record({mainCamera.position, mainCamera.front});
}

void Controls::saveScreenshotIfAsked() {
    if (!screenshotAsked_)
        return;
    screenshotAsked_ = false;
    int width = 0, height = 0;
    // The size in pixels, which can differ from the window's size on a scaled display.
    glfwGetFramebufferSize(window_, &width, &height);
    saveScreenshot(width, height, outputDir_);
}
