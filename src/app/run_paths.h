#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where a run finds its data ("Shader/", "Resources/Model/") and settings, and
// where it writes screenshots and recorded files.
//
// Started in a run directory (one holding "Shader/", like build/), nothing
// changes: data from the working directory, settings "../config.ini", no
// message. Started anywhere else, the installed data directory found beside
// the executable is used ("../share/skaldmark" from its bin/, so a prefix can
// be moved), with the settings from $XDG_CONFIG_HOME/skaldmark/config.ini
// when that exists, else the installed default.
struct RunPaths {
    std::filesystem::path dataDir;       // holds "Shader/" and "Resources/Model/"
    std::filesystem::path settingsFile;  // as loadConfig is given it
    std::filesystem::path outputDir;     // screenshots and recorded files; empty: none found
    bool installed = false;              // the data comes from the installed directory
};

// What the choice depends on; `observeRun` gathers it from the process.
struct RunFacts {
    std::filesystem::path startDir;  // absolute: where the data is looked for first
    bool startDirHasData = false;    // startDir holds "Shader/"
    bool startDirWritable = false;
    std::filesystem::path executable;  // absolute, links resolved
    bool installedDirHasData = false;  // installedDataDir(executable) holds "Shader/"
    // A settings file named by the user (a command-line option), as given.
    std::optional<std::filesystem::path> settingsGiven;
    std::string xdgConfigHome, xdgDataHome, home;  // the environment; empty when unset
    bool userSettingsExist = false;                // userSettingsFile(...) is a file
};

// The installed data directory of a program installed as `executable`.
std::filesystem::path installedDataDir(const std::filesystem::path& executable);
// "$XDG_CONFIG_HOME/skaldmark/config.ini", XDG_CONFIG_HOME defaulting to
// ~/.config (unset, empty or relative values are ignored, as XDG says). Empty
// when there is no home either.
std::filesystem::path userSettingsFile(const std::string& xdgConfigHome, const std::string& home);
// Where files go when the start directory is not writable:
// "$XDG_DATA_HOME/skaldmark", XDG_DATA_HOME defaulting to ~/.local/share.
// Empty when there is no home either.
std::filesystem::path fallbackOutputDir(const std::string& xdgDataHome, const std::string& home);

RunPaths chooseRunPaths(const RunFacts& facts);

// The one start-up line of an installed run, e.g. "Skaldmark: data from
// /usr/share/skaldmark, settings from /usr/share/skaldmark/config.ini, files
// saved to /tmp". `withOutput` adds the last part.
std::string describeRunPaths(const RunPaths& paths, bool withOutput);

// Gathers the facts for a run that looks for its data first in `startDir`.
RunFacts observeRun(const std::filesystem::path& startDir,
                    const std::optional<std::filesystem::path>& settingsGiven);

// The demo's start-up: chooses from the working directory and, for an
// installed run, says so in one line and makes the data directory the working
// directory, so that the relative "Shader/..." and "Resources/Model/..."
// paths resolve. `settingsGiven`: a settings file the user named (relative to
// where the demo was started), or nullopt for the default.
RunPaths enterRunDirectory(const std::optional<std::filesystem::path>& settingsGiven);
