#include "x11_errors.h"

namespace {

// Xlib calls its handler without a context to hand over: one record for the
// process, which runs its X requests from one thread.
bool errorSeen = false;

int recordError(Display*, XErrorEvent*) {
    errorSeen = true;
    return 0;
}

}  // namespace

XErrorTrap::XErrorTrap() : previous_(XSetErrorHandler(recordError)) { errorSeen = false; }

XErrorTrap::~XErrorTrap() { XSetErrorHandler(previous_); }

bool XErrorTrap::failedSinceLastCheck(Display* display) {
    XSync(display, False);
    const bool failed = errorSeen;
    errorSeen = false;
    return failed;
}
