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
