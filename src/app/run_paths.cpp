/*
 * Settles where a run reads its data and settings and where it writes files, in two steps:
 * observeRun collects facts from the process, the environment and the disk, and chooseRunPaths
 * turns them into paths without looking at the disk again. enterRunDirectory joins the two,
 * reports the outcome and moves into the data directory when that lies outside the start
 * directory. Facts must be gathered before that move, because they describe the directory the run
 * started in.
 */
#include "app/run_paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <system_error>
#include <vector>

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

// An unset variable and one set to nothing both come back empty; a null from getenv must not reach
// std::string.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An XDG base directory: the variable's value when absolute, else `fallback` under home.
fs::path baseDirectory(const std::string& value, const std::string& home, const char* fallback) {
    if (!value.empty() && fs::path(value).is_absolute())
        return value;
    // Without this test an empty home would give the relative path ".config", which depends on the
    // working directory. The empty result tells the callers there is no such place.
    if (home.empty())
        return {};
    return fs::path(home) / fallback;
}

// A settings file the user named, relative to where the run started: the
// run moves into its data before reading it.
fs::path settingsFromStart(const RunFacts& facts) {
    // An absolute right-hand side replaces the left one, so an absolute settings file passes
    // through unchanged. Started in /home/u/work, "../my.ini" becomes /home/u/my.ini. Callers test
    // settingsGiven before coming here.
    return (facts.startDir / *facts.settingsGiven).lexically_normal();
}

}  // namespace

bool holdsRunData(const fs::path& dir) {
    // With an error_code, is_directory returns false instead of throwing, so a missing or
    // unreadable directory counts as holding no data.
    std::error_code error;
    return fs::is_directory(dir / "Shader", error) && fs::is_directory(dir / "Resources" / "Model", error);
}

fs::path installedDataDir(const fs::path& executable) {
    // With "../share/skaldmark", /usr/bin/demo gives /usr/share/skaldmark. The ".." is folded in
    // the text alone, without following links, so `executable` should come with its links
    // resolved.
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
    // Independent of where the data is found: an installed run started in a writable directory
    // still saves its files there.
    paths.outputDir =
        facts.startDirWritable ? facts.startDir : fallbackOutputDir(facts.xdgDataHome, facts.home);
    paths.source = facts.startDirHasData         ? DataSource::RunDirectory
                   : facts.executableDirHasData ? DataSource::BesideExecutable
                   : facts.installedDirHasData  ? DataSource::Installed
                                                : DataSource::Nowhere;
    paths.installed = paths.source == DataSource::Installed;
    switch (paths.source) {
    case DataSource::RunDirectory:
    case DataSource::Nowhere:
        // Nowhere shares the settings choice but leaves dataDir empty. The working directory does
        // not change in either case, so a given settings file can stay as typed.
        paths.dataDir = paths.source == DataSource::RunDirectory ? facts.startDir : fs::path();
        paths.settingsFile = facts.settingsGiven ? *facts.settingsGiven : fs::path(kDefaultSettingsFile);
        break;
    case DataSource::BesideExecutable:
        // The build's own "../config.ini", read once its directory is the working one.
        paths.dataDir = facts.executable.parent_path();
        paths.settingsFile = facts.settingsGiven ? settingsFromStart(facts) : fs::path(kDefaultSettingsFile);
        break;
    case DataSource::Installed:
        paths.dataDir = installedDataDir(facts.executable);
        // A file named by the user wins over their own config.ini, which wins over the installed
        // default.
        if (facts.settingsGiven)
            paths.settingsFile = settingsFromStart(facts);
        else if (facts.userSettingsExist)
            paths.settingsFile = userSettingsFile(facts.xdgConfigHome, facts.home);
        else
            paths.settingsFile = paths.dataDir / kInstalledSettings;
        break;
    }
    return paths;
}

// A relative "../config.ini" with data in /src/build is shown as /src/config.ini; an absolute
// settings path is shown as it is.
std::string describeRunPaths(const RunPaths& paths, bool withOutput) {
    // A relative settings file is read from the data directory.
    const fs::path settings = paths.settingsFile.is_relative()
                                  ? (paths.dataDir / paths.settingsFile).lexically_normal()
                                  : paths.settingsFile;
    std::string line = "Skaldmark: data from " + paths.dataDir.string() + ", settings from " + settings.string();
    if (withOutput)
        line += paths.outputDir.empty() ? ", no folder to save files to"
                                        : ", files saved to " + paths.outputDir.string();
    return line;
}

std::string describeMissingData(const RunFacts& facts) {
    // The start directory comes first, and another place joins only if it is not listed yet, so a
    // program started from its own directory names it once.
    std::vector<fs::path> places{facts.startDir};
    if (!facts.executable.empty()) {
        for (const fs::path& place : {facts.executable.parent_path(), installedDataDir(facts.executable)})
            if (std::find(places.begin(), places.end(), place) == places.end())
                places.push_back(place);
    }
    std::string line = "no Shader/ and Resources/Model/ in ";
    for (std::size_t i = 0; i < places.size(); ++i) {
        // With three places, i = 1 adds ", " and i = 2 adds " or "; with two, the single separator
        // is " or ".
        if (i > 0)
            line += i + 1 == places.size() ? " or " : ", ";
        line += places[i].string();
    }
    return line;
}

RunFacts observeRun(const fs::path& startDir, const std::optional<fs::path>& settingsGiven) {
    RunFacts facts;
    facts.startDir = startDir;
    facts.startDirHasData = holdsRunData(startDir);
    facts.startDirWritable = access(startDir.c_str(), W_OK) == 0;
    std::error_code error;
    // On Linux this link leads to the running program itself, so the lookup does not depend on
    // argv[0] or PATH.
    facts.executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        facts.executable.clear();
    // `!error` is tested first: the parent of an empty path is empty, and the lookup would then
    // search relative to the working directory.
    facts.executableDirHasData = !error && holdsRunData(facts.executable.parent_path());
    facts.installedDirHasData = !error && holdsRunData(installedDataDir(facts.executable));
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
    // When the working directory cannot be read, "." takes its place so that the lookup can still
    // go ahead.
    const RunFacts facts = observeRun(error ? fs::path(".") : startDir, settingsGiven);
    RunPaths paths = chooseRunPaths(facts);
    if (paths.source == DataSource::Nowhere)
        std::cerr << "skaldmark-demo: " << describeMissingData(facts) << std::endl;
    if (paths.source == DataSource::RunDirectory || paths.source == DataSource::Nowhere)
        return paths;
    std::cout << describeRunPaths(paths, true) << std::endl;
    // From here on relative paths resolve against the data directory, as a relative settingsFile
    // expects.
    fs::current_path(paths.dataDir, error);
    if (error)
        std::cout << "Cannot enter " << paths.dataDir.string() << " (" << error.message() << ")" << std::endl;
    return paths;
}
