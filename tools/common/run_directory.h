#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where the running executable lives: the build directory, which is also the
// demo's run directory. Falls back to the working directory, else empty.
std::filesystem::path executableDirectory();

// A path from the command line made absolute against where the tool was
// started. When that folder cannot be found (it was removed while the tool
// ran in it) or `path` is empty: an empty path, and `whyNot`, unless it holds
// an earlier reason already, says why in one line.
std::filesystem::path absoluteFromStart(const std::string& path, std::string& whyNot);

// Where a tool reads the scene's files and its settings.
struct RunLocation {
    std::filesystem::path runDir;
    std::filesystem::path config;
};

// The run of a tool given no --run-dir: the build beside the executable, else
// the installed data and settings (said in one line on standard output).
// `config`: the --config file made absolute, or the default. Nothing when
// neither holds the data; `missing` then names the places looked at.
std::optional<RunLocation> findRunBesideExecutable(const std::filesystem::path& config, bool configGiven,
                                                   std::string& missing);
