/*
 * Works out the folders a tool reads from: the executable's own, absolute forms of given paths,
 * and the data and settings of a run. File system errors are taken as error codes and turned into
 * fallbacks, empty paths or a reason.
 */
#include "run_directory.h"

#include <iostream>
#include <system_error>

#include "app/run_paths.h"

namespace fs = std::filesystem;

fs::path executableDirectory() {
    std::error_code error;
    // Linux keeps this link to the running binary, so the result does not depend on the working
    // directory or on how the tool was called.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.parent_path();
    const fs::path start = fs::current_path(error);
    return error ? fs::path() : start;
}

fs::path absoluteFromStart(const std::string& path, std::string& whyNot) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error && whyNot.empty())
        whyNot = path.empty() ? "an empty path where a file or folder is wanted"
                              : "cannot find " + path + ": the working directory is unknown (" + error.message() + ")";
    return error ? fs::path() : absolute;
}

std::optional<RunLocation> findRunBesideExecutable(const fs::path& config, bool configGiven, std::string& missing) {
    const RunFacts facts = observeRun(executableDirectory(), configGiven ? std::optional(config) : std::nullopt);
    const RunPaths paths = chooseRunPaths(facts);
    switch (paths.source) {
    case DataSource::RunDirectory:
    case DataSource::BesideExecutable:
        return RunLocation{paths.dataDir, config};
    case DataSource::Installed:
        std::cout << describeRunPaths(paths, false) << std::endl;
        // Here the settings file comes from the chosen paths; the cases above hand back the
        // caller's config unchanged.
        return RunLocation{paths.dataDir, paths.settingsFile};
    case DataSource::Nowhere:
        break;
    }
    missing = describeMissingData(facts);
    return std::nullopt;
}
