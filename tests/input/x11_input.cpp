#include "x11_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "x11_errors.h"

namespace {

// A loaded machine may take seconds to map a window or hand it the focus.
constexpr double kFocusSeconds = 60.0;

// The window focusWindow gave the keyboard to: every key goes there, and
// waits for it to have the focus again first.
unsigned long keyWindow = 0;

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::chrono::steady_clock::time_point deadlineIn(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// Each action opens a TrappedDisplay of its own, closed (and so flushed)
// when done: the window may be gone before the action ends.

// Whether `display` is open and has the XTest extension that fakes input.
bool withXTest(Display* display) {
    int event, error, major, minor;
    return display && XTestQueryExtension(display, &event, &error, &major, &minor);
}

std::optional<XWindowAttributes> viewableAttributes(TrappedDisplay& display, unsigned long windowId) {
    XWindowAttributes attributes;
    if (!display.attributesOf(windowId, attributes))
        return std::nullopt;
    if (attributes.map_state != IsViewable)
        return std::nullopt;
    return attributes;
}

bool hasFocus(TrappedDisplay& display, unsigned long windowId) {
    Window focused = None;
    int revertTo = 0;
    XGetInputFocus(display.get(), &focused, &revertTo);
    return display.succeeded() && focused == windowId;
}

// Asks for the focus until the window has it; another window (a window
// manager's choice, a window just opened) may take it in between.
bool confirmFocus(TrappedDisplay& display, unsigned long windowId) {
    const auto deadline = deadlineIn(kFocusSeconds);
    for (auto nextRequest = std::chrono::steady_clock::now();; pause(0.02)) {
        if (hasFocus(display, windowId))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (std::chrono::steady_clock::now() >= nextRequest) {
            // Focusing a window that is not on screen is an error: only one that is.
            if (viewableAttributes(display, windowId)) {
                XSetInputFocus(display.get(), windowId, RevertToParent, CurrentTime);
                display.succeeded();
            }
            nextRequest = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        }
    }
}

// Whether the window keys go to has the focus, asked for again if need be.
// A window gone since (an earlier test's) no longer claims the keys, and a
// key is let go even where its press has just closed the window.
bool keysReachTheirWindow(TrappedDisplay& display, bool letGo) {
    if (keyWindow == 0)
        return true;
    XWindowAttributes attributes;
    if (!display.attributesOf(keyWindow, attributes)) {
        keyWindow = 0;
        return true;
    }
    if (letGo && attributes.map_state != IsViewable)
        return true;
    return confirmFocus(display, keyWindow);
}

}  // namespace

bool focusWindow(unsigned long windowId) {
    TrappedDisplay display;
    if (!withXTest(display.get()))
        return false;
    // A window found during the demo's start-up may not be mapped yet.
    const auto deadline = deadlineIn(kFocusSeconds);
    std::optional<XWindowAttributes> attributes;
    while (!(attributes = viewableAttributes(display, windowId))) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pause(0.02);
    }
    XWarpPointer(display.get(), None, windowId, 0, 0, 0, 0, attributes->width / 2, attributes->height / 2);
    if (!display.succeeded() || !confirmFocus(display, windowId))
        return false;
    keyWindow = windowId;
    return true;
}

bool setKey(unsigned long keysym, bool down) {
    TrappedDisplay display;
    if (!withXTest(display.get()))
        return false;
    const KeyCode code = XKeysymToKeycode(display.get(), keysym);
    if (code == 0)
        return false;
    if (!keysReachTheirWindow(display, !down))
        return false;
    XTestFakeKeyEvent(display.get(), code, down ? True : False, CurrentTime);
    return display.succeeded();
}

bool pressKey(unsigned long keysym, double holdSeconds) {
    if (!setKey(keysym, true))
        return false;
    pause(holdSeconds);
    return setKey(keysym, false);
}

bool moveMouseBy(int dx, int dy, int steps) {
    TrappedDisplay display;
    if (!withXTest(display.get()) || steps <= 0)
        return false;
    if (!keysReachTheirWindow(display, false))
        return false;
    for (int i = 0; i < steps; ++i) {
        XTestFakeRelativeMotionEvent(display.get(), dx / steps, dy / steps, CurrentTime);
        XSync(display.get(), False);
        pause(0.02);
    }
    return display.succeeded();
}
