#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <vector>

// The top-level window that a process has opened on the test display, found
// by its _NET_WM_PID, so that parallel tests never pick each other's window.
struct FoundWindow {
    unsigned long id;
    int width;
    int height;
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

// What the window shows, top row first, three bytes (red, green, blue) per pixel.
struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Raises the window above any other test's window, lets it redraw for
// `settleSeconds`, then reads its pixels back from the X server.
std::optional<WindowImage> grabWindow(unsigned long windowId, double settleSeconds);
