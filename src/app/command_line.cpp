/*
 * Turns the argument list into a CommandLine value and, as a second step, lays the chosen options
 * over the global settings. parseCommandLine declares the options to CLI11, lets it parse, then
 * checks the size, scale, MSAA and anisotropy values itself. It applies nothing: help, version and
 * errors come back as text with an exit code for the caller to print. applyDemoOptions must run
 * after loadConfig, which assigns the same globals and would overwrite the options.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include "app/config.h"
#include "gpu/texture_filtering.h"
#include "app/gl_context.h"
#include "targets/msaa_choices.h"
#include "base/one_line.h"
#include "ui/key_table.h"

#ifndef SKALDMARK_VERSION
// Stands in when the build defines no version; --version then prints "skaldmark-demo unknown".
#define SKALDMARK_VERSION "unknown"
#endif

namespace {

constexpr const char* kProgram = "skaldmark-demo";

// Gives each refusal the same form: the program name, the problem on its own line, then the help
// text, with exit code 2.
CommandLine refuse(const DemoOptions& options, const std::string& problem, const CLI::App& app) {
    return {CommandLine::Action::Refuse, options, std::string(kProgram) + ": " + problem + "\n" + app.help(),
            kExitBadArguments};
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    // A reference into result, so what CLI11 writes through the fields bound below is already in
    // the value returned at the end.
    DemoOptions& options = result.options;
    // These four are read into locals first because they still need converting or a range check.
    // The matching optionals in options stay empty when the option is not given.
    std::string size;
    double renderScale = kDefaultRenderScale;
    std::string msaa;
    std::string anisotropy;

    CLI::App app{"Flies the camera through the Skaldmark village, or lets you walk it with --free-camera.\n"
                 "Options override the settings file for this run.",
                 kProgram};
    app.set_version_flag("--version", std::string(kProgram) + " " + SKALDMARK_VERSION);
    // The option pointer is kept so that count() can tell after the parse whether the user gave
    // it. Comparing values would not do: "--config ../config.ini" names the same path as the
    // default.
    auto* config = app.add_option("--config", options.configFile,
                                  std::string("Settings file (default: ") + kDefaultSettingsFile +
                                      " in a run directory; installed: "
                                      "$XDG_CONFIG_HOME/skaldmark/config.ini if it exists, else the installed default)")
                       ->type_name("FILE");
    auto* sizeOption = app.add_option("--size", size, "Window size, e.g. 1280x720")->type_name("WxH");
    app.add_flag("--fullscreen", options.fullscreen, "Full screen on the primary monitor");
    app.add_flag("--quick", options.quick, "The smaller scene variant");
    auto* free = app.add_flag("--free-camera", options.freeCamera,
                              "Steer the camera yourself with the mouse and keys (R records a route)");
    auto* route = app.add_option("--route", options.routeFile, "Fly a recorded route file instead of the built-in one")
                      ->type_name("FILE");
    // With both given, parse throws a ParseError and the run is refused, so the two opposite
    // camera settings in applyDemoOptions never meet in one parsed command line.
    free->excludes(route);
    auto* scale = app.add_option("--render-scale", renderScale,
                                 "Render at this share of the window's size and scale up (default 1)")
                      ->type_name("S");
    auto* msaaOption =
        app.add_option("--msaa", msaa, "Samples a pixel for smooth edges: 0 (off, the default), 2, 4 or 8")
            ->type_name("N");
    auto* anisotropyOption =
        app.add_option("--anisotropy", anisotropy,
                       "Anisotropic texture filtering for ground seen at a grazing angle: " + anisotropyChoicesText() +
                           " (1 is off)")
            ->type_name("N");
    app.add_flag("--startup-profile", options.startupProfile,
                 "Print where the start-up's time went, stage by stage, after the first frame");
    app.add_flag("--gl-debug", options.glDebug,
                 "A debug OpenGL context: print each distinct driver message once, with its debug group");

    // CLI11 takes the arguments in reverse order.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    // CLI11 reports help and version as exceptions derived from ParseError, so their handlers must
    // come before the general one; otherwise --help would end as a bad argument.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {CommandLine::Action::Print, options, app.help() + "Keys:\n" + keyTableText(), 0};
    } catch (const CLI::CallForVersion&) {
        return {CommandLine::Action::Print, options, app.version() + "\n", 0};
    } catch (const CLI::ParseError& error) {
        return refuse(options, oneLine(error.what()), app);
    }
    options.configGiven = config->count() > 0;
    if (sizeOption->count() > 0) {
        // A text that cannot be parsed leaves the optional empty, which is tested before the size
        // is dereferenced. 1280x720 is accepted; 16385x720 parses but exceeds the limit of 16384.
        options.size = parseFrameSize(size);
        if (!options.size || !windowSizeFits(options.size->width, options.size->height))
            return refuse(options,
                          "--size: " + size + " is not a window size WxH of 1 to " + std::to_string(kMaxWindowSize) +
                              " pixels a side",
                          app);
    }
    // Looked at only when given, so the default held in renderScale is not taken for a request and
    // the file's RENDER_SCALE stays in force.
    if (scale->count() > 0) {
        // Written out, not CLI::Range: NaN would pass its two comparisons.
        if (!(renderScale >= kMinRenderScale && renderScale <= kMaxRenderScale))
            return refuse(options, "--render-scale: " + scale->as<std::string>() + " is not a scale from 0.25 to 1",
                          app);
        options.renderScale = renderScale;
    }
    if (msaaOption->count() > 0) {
        // A negative result marks a text that is not a choice. Zero is a valid one, so the test
        // below must stay "< 0".
        const int samples = msaaChoiceNamed(msaa);
        if (samples < 0)
            return refuse(options, "--msaa: " + msaa + " is not one of " + msaaChoicesText(), app);
        options.msaa = samples;
    }
    if (anisotropyOption->count() > 0) {
        const int level = anisotropyChoiceNamed(anisotropy);
        if (level < 0)
            return refuse(options, "--anisotropy: " + anisotropy + " is not one of " + anisotropyChoicesText(), app);
        options.anisotropy = level;
    }
    return result;
}

// Changes a setting only where an option asks for it. The flags can only switch on: FULLSCREEN = 1
// from the file cannot be turned off here.
void applyDemoOptions(const DemoOptions& options) {
    if (options.size) {
        WINDOW_WIDTH = options.size->width;
        WINDOW_HEIGHT = options.size->height;
    }
    if (options.fullscreen)
        FULLSCREEN = 1;
    if (options.quick)
        QUICK_RENDER = 1;
    // Both values are needed, since Controls treats the camera as free only with automatic
    // movement 0 and the cursor disabled.
    if (options.freeCamera) {
        AUTOMATIC_CAMERA_MOVEMENT = 0;
        CURSOR_DISABLED = 1;
    }
    // A recorded route is flown like the built-in one: by the fixed steps.
    if (!options.routeFile.empty())
        AUTOMATIC_CAMERA_MOVEMENT = 1;
    if (options.renderScale)
        RENDER_SCALE = *options.renderScale;
    // Tests whether a value is present, not whether it is non-zero: --msaa 0 replaces an MSAA of 4
    // from the file.
    if (options.msaa)
        MSAA = *options.msaa;
    if (options.anisotropy)
        ANISOTROPY = *options.anisotropy;
    requestDebugContexts(options.glDebug);
}
