#pragma once

#include <X11/Xlib.h>

// While one lives, X errors on this process's connections are recorded
// instead of ending the process (Xlib's default handler exits). Tests share
// the display with other tests, whose windows may be destroyed between two
// requests about them: such a window is then skipped, not fatal.
class XErrorTrap {
public:
    XErrorTrap();
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for every request sent so far to be answered and tells whether
    // any of them failed since the last call; clears the record.
    bool failedSinceLastCheck(Display* display);

private:
    XErrorHandler previous_;
};

// Opens the test display with errors trapped for as long as it is open.
class TrappedDisplay {
public:
    TrappedDisplay() : display_(XOpenDisplay(nullptr)) {}
    ~TrappedDisplay() {
        if (display_)
            XCloseDisplay(display_);
    }
    TrappedDisplay(const TrappedDisplay&) = delete;
    TrappedDisplay& operator=(const TrappedDisplay&) = delete;
    Display* get() const { return display_; }
    XErrorTrap& trap() { return trap_; }
    // Whether every request so far went through (the window still exists).
    bool succeeded() { return !trap_.failedSinceLastCheck(display_); }
    // The window's attributes; false once it is gone.
    bool attributesOf(Window window, XWindowAttributes& attributes) {
        const bool answered = XGetWindowAttributes(display_, window, &attributes) != 0;
        return succeeded() && answered;
    }

private:
    XErrorTrap trap_;
    Display* display_;
};
