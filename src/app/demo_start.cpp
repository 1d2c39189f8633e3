/*
 * Takes the program from its arguments to loaded settings, or to an exit code. A named settings
 * file and a route are checked before the run directory is entered, and the settings come last.
 * Each failure, and also help or version, sets exitNow and returns early, so the caller must look
 * at it before using the rest.
 */
#include "app/demo_start.h"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <string>

#include "app/command_line.h"
#include "app/config.h"

DemoStart prepareDemo(int argc, char** argv) {
    DemoStart start;
    const CommandLine commandLine = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (commandLine.action == CommandLine::Action::Print) {
        std::cout << commandLine.text << std::flush;
        start.exitNow = commandLine.exitCode;
        return start;
    }
    if (commandLine.action == CommandLine::Action::Refuse) {
        std::cerr << commandLine.text << std::flush;
        start.exitNow = commandLine.exitCode;
        return start;
    }
    const DemoOptions& options = commandLine.options;
    // A file named by the user that is missing or cannot be settings is a
    // mistake to show at once (a typo would otherwise fly with the defaults);
    // the default one falls back to the defaults in loadConfig.
    if (options.configGiven) {
        std::error_code error;
        // Existence is tested separately because settingsFileProblem reports nothing for a missing
        // file. The error_code overload keeps a failed lookup from throwing.
        const auto problem = std::filesystem::exists(options.configFile, error)
                                 ? settingsFileProblem(options.configFile)
                                 : options.configFile + " does not exist";
        if (problem) {
            std::cerr << "skaldmark-demo: --config: " << *problem << std::endl;
            start.exitNow = kExitBadArguments;
            return start;
        }
    }
    start.startupProfile = options.startupProfile;
    if (!options.routeFile.empty()) {
        RouteReading reading = readRouteFile(options.routeFile);
        if (!reading.ok()) {
            std::cerr << "skaldmark-demo: " << reading.error << std::endl;
            start.exitNow = kExitBadArguments;
            return start;
        }
        start.route = std::move(reading.poses);
    }
    // Only a path the user gave is passed on; the default name in options.configFile is not.
    start.paths = enterRunDirectory(options.configGiven ? std::optional<std::filesystem::path>(options.configFile)
                                                        : std::nullopt);
    if (start.paths.source == DataSource::Nowhere) {
        start.exitNow = kExitNoData;
        return start;
    }
    // The result is not needed: on failure the settings keep their initial values. The options
    // must follow, or the file would override them.
    loadConfig(start.paths.settingsFile.string());
    applyDemoOptions(options);
    return start;
}
