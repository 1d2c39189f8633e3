#pragma once

#include <optional>
#include <vector>

#include "camera/route_file.h"

// What the demo settles before any window opens: the command line, the
// settings file with the options laid over it, and a recorded route.
struct DemoStart {
    std::optional<int> exitNow;     // help, version or a refusal: end with this status
    std::vector<RoutePose> route;   // empty: the built-in flight
};

// Prints help or version to standard output, a bad argument or unusable
// route (one line) and the usage to standard error.
DemoStart prepareDemo(int argc, char** argv);
