#include "app/run_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <system_error>

#include "app/config.h"

namespace fs = std::filesystem;

// The build passes the data directory's place relative to the programs'
// directory, as the install rules lay them out ("../share/skaldmark").
#ifndef SKALDMARK_DATA_FROM_BIN
#error "SKALDMARK_DATA_FROM_BIN must name the installed data directory relative to bin/"
#endif

namespace {

// The default settings file inside the installed data directory.
const char* const kInstalledSettings = "config.ini";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An XDG base directory: the variable's value when absolute, else `fallback` under home.
fs::path baseDirectory(const std::string& value, const std::string& home, const char* fallback) {
    if (!value.empty() && fs::path(value).is_absolute())
        return value;
    if (home.empty())
        return {};
    return fs::path(home) / fallback;
}

bool holdsData(const fs::path& dir) {
    std::error_code error;
    return fs::is_directory(dir / "Shader", error);
}

}  // namespace

fs::path installedDataDir(const fs::path& executable) {
    return (executable.parent_path() / SKALDMARK_DATA_FROM_BIN).lexically_normal();
}

fs::path userSettingsFile(const std::string& xdgConfigHome, const std::string& home) {
    const fs::path base = baseDirectory(xdgConfigHome, home, ".config");
    return base.empty() ? fs::path() : base / "skaldmark" / "config.ini";
}

fs::path fallbackOutputDir(const std::string& xdgDataHome, const std::string& home) {
    const fs::path base = baseDirectory(xdgDataHome, home, ".local/share");
    return base.empty() ? fs::path() : base / "skaldmark";
}

RunPaths chooseRunPaths(const RunFacts& facts) {
    RunPaths paths;
    paths.outputDir =
        facts.startDirWritable ? facts.startDir : fallbackOutputDir(facts.xdgDataHome, facts.home);
    paths.installed = !facts.startDirHasData && facts.installedDirHasData;
    if (!paths.installed) {
        // The run directory as it always was (also when no data is found at
        // all: the loaders then say what is missing).
        paths.dataDir = facts.startDir;
        paths.settingsFile = facts.settingsGiven ? *facts.settingsGiven : fs::path(kDefaultSettingsFile);
        return paths;
    }
    paths.dataDir = installedDataDir(facts.executable);
    if (facts.settingsGiven)  // named relative to the start, read after the move into the data
        paths.settingsFile = (facts.startDir / *facts.settingsGiven).lexically_normal();
    else if (facts.userSettingsExist)
        paths.settingsFile = userSettingsFile(facts.xdgConfigHome, facts.home);
    else
        paths.settingsFile = paths.dataDir / kInstalledSettings;
    return paths;
}

std::string describeRunPaths(const RunPaths& paths, bool withOutput) {
    std::string line = "Skaldmark: data from " + paths.dataDir.string() + ", settings from " +
                       paths.settingsFile.string();
    if (withOutput)
        line += paths.outputDir.empty() ? ", no folder to save files to"
                                        : ", files saved to " + paths.outputDir.string();
    return line;
}

RunFacts observeRun(const fs::path& startDir, const std::optional<fs::path>& settingsGiven) {
    RunFacts facts;
    facts.startDir = startDir;
    facts.startDirHasData = holdsData(startDir);
    facts.startDirWritable = access(startDir.c_str(), W_OK) == 0;
    std::error_code error;
    facts.executable = fs::read_symlink("/proc/self/exe", error);
    facts.installedDirHasData = !error && holdsData(installedDataDir(facts.executable));
    facts.settingsGiven = settingsGiven;
    facts.xdgConfigHome = environment("XDG_CONFIG_HOME");
    facts.xdgDataHome = environment("XDG_DATA_HOME");
    facts.home = environment("HOME");
    const fs::path userSettings = userSettingsFile(facts.xdgConfigHome, facts.home);
    facts.userSettingsExist = !userSettings.empty() && fs::is_regular_file(userSettings, error);
    return facts;
}

RunPaths enterRunDirectory(const std::optional<fs::path>& settingsGiven) {
    std::error_code error;
    const fs::path startDir = fs::current_path(error);
    RunPaths paths = chooseRunPaths(observeRun(error ? fs::path(".") : startDir, settingsGiven));
    if (!paths.installed)
        return paths;
    std::cout << describeRunPaths(paths, true) << std::endl;
    fs::current_path(paths.dataDir, error);
    if (error)
        std::cout << "Cannot enter " << paths.dataDir.string() << " (" << error.message() << ")" << std::endl;
    return paths;
}
