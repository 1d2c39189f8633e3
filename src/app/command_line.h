#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/config.h"
#include "base/frame_size.h"

// What skaldmark-demo's command line asks for. Each option given overrides
// the settings file for this run; absent ones leave the file's values.
struct DemoOptions {
    std::string configFile = kDefaultSettingsFile;
    bool configGiven = false;  // --config named the file
    std::optional<FrameSize> size;
    bool fullscreen = false;
    bool quick = false;
    bool freeCamera = false;
    std::string routeFile;  // empty: the built-in flight
    std::optional<double> renderScale;
    std::optional<int> msaa;
    std::optional<int> anisotropy;
    bool startupProfile = false;  // print the start-up's stages after the first frame
    bool glDebug = false;         // a debug context whose messages are printed
};

// The outcome of reading the arguments: run with the options, or print
// `text` (to standard output for help and version, to standard error for a
// bad argument) and end with `exitCode`.
struct CommandLine {
    enum class Action { Run, Print, Refuse };
    Action action = Action::Run;
    DemoOptions options;
    std::string text;
    int exitCode = 0;
};

constexpr int kExitBadArguments = 2;

// Reads the arguments after the program's name. Prints nothing itself.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Lays the options over the settings just loaded from the settings file.
void applyDemoOptions(const DemoOptions& options);
