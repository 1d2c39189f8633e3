/*
 * Turns CLI11's exceptions into an exit status. CallForHelp derives from ParseError, so its
 * handler must come first, or --help would count as bad usage.
 */
#include "tool_command_line.h"

#include <iostream>

#include "base/one_line.h"

std::optional<int> parseToolCommandLine(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << app.get_name() << ": " << oneLine(error.what()) << " (see --help)" << std::endl;
        return kToolExitBadUsage;
    }
    return std::nullopt;
}
