#pragma once

#include <CLI/CLI.hpp>

// The check of a tool's --config: a file that exists, and that loadConfig
// would read (settingsFileProblem: a regular file of at most 1 MiB), so that
// /dev/zero or a FIFO is refused with the other bad arguments instead of
// hanging the start.
CLI::Validator readableSettingsFile();
