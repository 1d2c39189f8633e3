#include "x11_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace {

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// One connection per action, closed (and so flushed) when done.
class Connection {
public:
    Connection() : display_(XOpenDisplay(nullptr)) {
        int event, error, major, minor;
        if (display_ && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
    }
    ~Connection() {
        if (display_)
            XCloseDisplay(display_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return display_; }

private:
    Display* display_;
};

}  // namespace

bool focusWindow(unsigned long windowId) {
    Connection display;
    if (!display.get())
        return false;
    // A window found during the demo's start-up may not be mapped yet, and
    // focusing an unmapped window is an X error that ends the process.
    XWindowAttributes attributes;
    for (int tries = 0;; ++tries) {
        if (!XGetWindowAttributes(display.get(), windowId, &attributes))
            return false;
        if (attributes.map_state == IsViewable)
            break;
        if (tries == 250)
            return false;
        pause(0.02);
    }
    XWarpPointer(display.get(), None, windowId, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
    XSetInputFocus(display.get(), windowId, RevertToParent, CurrentTime);
    XSync(display.get(), False);
    return true;
}

bool setKey(unsigned long keysym, bool down) {
    Connection display;
    if (!display.get())
        return false;
    const KeyCode code = XKeysymToKeycode(display.get(), keysym);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(display.get(), code, down ? True : False, CurrentTime);
    XSync(display.get(), False);
    return true;
}

bool pressKey(unsigned long keysym, double holdSeconds) {
    if (!setKey(keysym, true))
        return false;
    pause(holdSeconds);
    return setKey(keysym, false);
}

bool moveMouseBy(int dx, int dy, int steps) {
    Connection display;
    if (!display.get() || steps <= 0)
        return false;
    for (int i = 0; i < steps; ++i) {
        XTestFakeRelativeMotionEvent(display.get(), dx / steps, dy / steps, CurrentTime);
        XSync(display.get(), False);
        pause(0.02);
    }
    return true;
}
