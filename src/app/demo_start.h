#pragma once

#include <optional>
#include <vector>

#include "app/run_paths.h"
#include "camera/route_file.h"

// What the demo settles before any window opens: the command line, a
// recorded route, the run directory (see app/run_paths.h) and the settings
// file with the options laid over it.
struct DemoStart {
    std::optional<int> exitNow;     // help, version or a refusal: end with this status
    std::vector<RoutePose> route;   // empty: the built-in flight
    RunPaths paths;                 // where the data, the settings and the saved files are
    bool startupProfile = false;    // --startup-profile
};

// Prints help or version to standard output, a bad argument and the usage to
// standard error, or an unusable route or settings file named on the command
// line in one line to standard error.
DemoStart prepareDemo(int argc, char** argv);
