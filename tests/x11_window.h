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

// What the window shows now, as 8-bit RGB rows top first.
std::optional<Frame> grabWindow(unsigned long windowId);
