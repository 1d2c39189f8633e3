#include "app/controls.h"

#include <GLFW/glfw3.h>

#include "app/config.h"
#include "app/frame_clock.h"
#include "app/screenshot.h"
#include "camera/camera.h"
#include "camera/free_camera.h"

Controls::Controls(GLFWwindow* window)
    : freeCamera(AUTOMATIC_CAMERA_MOVEMENT == 0 && CURSOR_DISABLED != 0), window_(window) {
    glfwSetWindowUserPointer(window, this);
    glfwSetKeyCallback(window, onKey);
    if (!freeCamera)
        return;
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    glfwSetWindowFocusCallback(window, onFocus);
    placeAtRouteStart(mainCamera);
}

bool Controls::stepsRun() const { return freeCamera || AUTOMATIC_CAMERA_MOVEMENT != 0; }

void Controls::onKey(GLFWwindow* window, int key, int, int action, int) {
    if (action != GLFW_PRESS)
        return;
    auto* controls = static_cast<Controls*>(glfwGetWindowUserPointer(window));
    switch (key) {
    case GLFW_KEY_ESCAPE: glfwSetWindowShouldClose(window, GLFW_TRUE); break;
    case GLFW_KEY_F12: controls->screenshotAsked_ = true; break;
    case GLFW_KEY_P: controls->paused = !controls->paused; break;
    default: break;
    }
}

void Controls::onFocus(GLFWwindow* window, int focused) {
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
    turnCamera(mainCamera, static_cast<float>(x - cursorX_), static_cast<float>(y - cursorY_));
    cursorX_ = x;
    cursorY_ = y;
}

void Controls::moveCamera() {
    if (!freeCamera)
        return;
    const auto held = [this](int key) { return glfwGetKey(window_, key) == GLFW_PRESS; };
    MoveKeys keys;
    keys.forward = held(GLFW_KEY_W);
    keys.back = held(GLFW_KEY_S);
    keys.left = held(GLFW_KEY_A);
    keys.right = held(GLFW_KEY_D);
    keys.up = held(GLFW_KEY_E) || held(GLFW_KEY_SPACE);
    keys.down = held(GLFW_KEY_Q) || held(GLFW_KEY_LEFT_CONTROL) || held(GLFW_KEY_RIGHT_CONTROL);
    keys.fast = held(GLFW_KEY_LEFT_SHIFT) || held(GLFW_KEY_RIGHT_SHIFT);
    mainCamera.position += moveStep(mainCamera, keys, kFixedStepSeconds);
}

void Controls::saveScreenshotIfAsked() {
    if (!screenshotAsked_)
        return;
    screenshotAsked_ = false;
    int width = 0, height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    saveScreenshot(width, height);
}
