#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where a run finds its data ("Shader/", "Resources/Model/") and settings, and
// where it writes screenshots and recorded files.
//
// The data is looked for in three places, the first that holds both folders
// wins:
// - the start directory, a run directory (like build/): nothing changes, data
//   from the working directory, settings "../config.ini", no message;
// - the executable's directory, a build started from elsewhere (the top of
//   the repository holds "Shader/" but no models): that build's data and its
//   "../config.ini";
// - the installed data directory beside the executable ("../share/skaldmark"
//   from its bin/, so a prefix can be moved), with the settings from
//   $XDG_CONFIG_HOME/skaldmark/config.ini when that exists, else the
//   installed default.
// Where none holds it the run cannot start: describeMissingData says where
// it looked.
enum class DataSource { RunDirectory, BesideExecutable, Installed, Nowhere };

// The exit status of every program that found no data.
constexpr int kExitNoData = 1;

struct RunPaths {
    DataSource source = DataSource::RunDirectory;
    std::filesystem::path dataDir;       // holds "Shader/" and "Resources/Model/"; empty for Nowhere
    std::filesystem::path settingsFile;  // as loadConfig is given it, from dataDir as the working directory
    std::filesystem::path outputDir;     // screenshots and recorded files; empty: none found
    bool installed = false;              // source == Installed: the shader files are not the viewer's to edit
};

// What the choice depends on; `observeRun` gathers it from the process.
struct RunFacts {
    std::filesystem::path startDir;  // absolute: where the data is looked for first
    bool startDirHasData = false;    // holdsRunData(startDir)
    bool startDirWritable = false;
    std::filesystem::path executable;     // absolute, links resolved; empty when unknown
    bool executableDirHasData = false;    // holdsRunData(executable's directory)
    bool installedDirHasData = false;     // holdsRunData(installedDataDir(executable))
    // A settings file named by the user (a command-line option), as given.
    std::optional<std::filesystem::path> settingsGiven;
    std::string xdgConfigHome, xdgDataHome, home;  // the environment; empty when unset
    bool userSettingsExist = false;                // userSettingsFile(...) is a file
};

// Whether `dir` holds the data a run needs: "Shader/" and "Resources/Model/".
bool holdsRunData(const std::filesystem::path& dir);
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

// The one line for a run that found no data, naming the places looked at:
// "no Shader/ and Resources/Model/ in /a, /b or /c".
std::string describeMissingData(const RunFacts& facts);

// Gathers the facts for a run that looks for its data first in `startDir`.
RunFacts observeRun(const std::filesystem::path& startDir,
                    const std::optional<std::filesystem::path>& settingsGiven);

// The demo's start-up: chooses from the working directory and, for data found
// outside it, says so in one line and makes the data directory the working
// directory, so that the relative "Shader/..." and "Resources/Model/..."
// paths resolve. `settingsGiven`: a settings file the user named (relative to
// where the demo was started), or nullopt for the default. With no data
// found, says where it looked in one line on standard error and returns the
// source Nowhere.
RunPaths enterRunDirectory(const std::optional<std::filesystem::path>& settingsGiven);
