#include "app/demo_start.h"

#include <iostream>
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
    // A file named by the user that cannot be settings is a mistake to show
    // at once; the default one falls back to the defaults in loadConfig.
    if (options.configGiven) {
        if (const auto problem = settingsFileProblem(options.configFile)) {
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
    start.paths = enterRunDirectory(options.configGiven ? std::optional<std::filesystem::path>(options.configFile)
                                                        : std::nullopt);
    loadConfig(start.paths.settingsFile.string());
    applyDemoOptions(options);
    return start;
}
