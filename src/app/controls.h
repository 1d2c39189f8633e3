#pragma once

struct GLFWwindow;

// The keys and the mouse, in every mode: Escape closes the window, F12 saves
// the frame on screen, P pauses. With AUTOMATIC_CAMERA_MOVEMENT 0 and
// CURSOR_DISABLED non-zero the main camera is steered by hand ("free camera").
class Controls {
public:
    // Captures the cursor and places the camera at the route's start when
    // the camera is free. Needs the settings loaded.
    explicit Controls(GLFWwindow* window);

    // Whether fixed steps run at all: in the flight, and in the free camera
    // (whose movement takes them even while paused).
    bool stepsRun() const;
    // A paused flight holds the clock still: no steps come due meanwhile.
    bool clockHeld() const { return paused && !freeCamera; }
    // Whether the scene (route, objects, firefly, fog) takes its fixed step.
    bool sceneRuns() const { return !paused; }

    // Once per frame: turns the free camera by the mouse's movement.
    void followMouse();
    // Once per fixed step: moves the free camera by the held keys.
    void moveCamera();
    // Before the buffers are swapped: saves the frame if F12 was pressed.
    void saveScreenshotIfAsked();

    const bool freeCamera;
    bool paused = false;

private:
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void onFocus(GLFWwindow* window, int focused);

    GLFWwindow* window_;
    bool screenshotAsked_ = false;
    bool cursorCaptured_ = false;  // until then the cursor's moves are not turns
    double cursorX_ = 0, cursorY_ = 0;
};
