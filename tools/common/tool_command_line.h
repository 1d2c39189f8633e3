#pragma once

#include <CLI/CLI.hpp>

#include <optional>

// Exit status of a tool given bad arguments, settings or output paths.
constexpr int kToolExitBadUsage = 2;

// Parses a tool's command line. Nothing when the tool goes on; else its exit
// status: 0 after --help (the help on standard output), kToolExitBadUsage
// after a bad option, said in one line "<tool>: <why> (see --help)" on
// standard error.
std::optional<int> parseToolCommandLine(CLI::App& app, int argc, char** argv);
