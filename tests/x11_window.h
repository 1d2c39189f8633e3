#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "gpu/frame.h"

// The top-level window that a process has opened on the test display, found
// by its _NET_WM_PID, so that parallel tests never pick each other's window.
// Its title is _NET_WM_NAME (UTF-8), or WM_NAME where that is missing; the
// window is returned once it has one.
struct FoundWindow {
    unsigned long id;
    int width;
    int height;
    std::string title;
};

std::optional<FoundWindow> waitForWindowOf(pid_t pid, double timeoutSeconds);

// Asks the window to close as a window manager would (WM_DELETE_WINDOW).
bool requestWindowClose(unsigned long windowId);

// Resizes the window as a window manager does when it maximises or tiles it.
bool resizeWindow(unsigned long windowId, int width, int height);

// Moves the window's top-left corner to (x, y) on the screen. Tests that read
// a window's pixels give it a place of its own: a window covered by another
// test's shows nothing until its next frame, which a loaded software renderer
// may take seconds to draw.
bool moveWindow(unsigned long windowId, int x, int y);

// Minimises (iconifies) or restores the window as a window manager does:
// unmapped with WM_STATE Iconic, or mapped again with WM_STATE Normal.
bool setWindowMinimised(unsigned long windowId, bool minimised);

// Whether the window is on screen now, and its size; nothing once it is gone.
struct WindowState {
    bool viewable;
    int width;
    int height;
};
std::optional<WindowState> windowState(unsigned long windowId);

// What the window shows now, as 8-bit RGB rows top first. With a settle
// time, the window is first raised above any other test's window and given
// that long to redraw.
std::optional<Frame> grabWindow(unsigned long windowId, double settleSeconds = 0);
