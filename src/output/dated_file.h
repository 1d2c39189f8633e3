#pragma once

#include <ctime>
#include <filesystem>
#include <string>

// Screenshots and recorded routes are named for the local time they were
// taken, "<stem>-YYYYMMDD-HHMMSS<extension>", and never replace a file: the
// second of the same second gets "-2" before the extension, then "-3", ...

// More files than anyone makes in a second (held-key repeats are not presses).
constexpr int kMaxDatedNamesPerSecond = 1000;

// The `attempt`th name (from 1) in `dir` for the local time `when`.
std::filesystem::path datedPath(const std::filesystem::path& dir, std::time_t when, const std::string& stem,
                                const std::string& extension, int attempt = 1);

// The first of those names that no file has now: the one a file finished
// now would get. Another program may take it before then.
std::filesystem::path firstFreeDatedPath(const std::filesystem::path& dir, std::time_t when, const std::string& stem,
                                         const std::string& extension);

struct DatedPlacement {
    std::filesystem::path path;  // where the file went, or the name that failed
    std::string whyNot;          // empty when placed
    bool noFreeName = false;     // every name of that second was taken
};

// Moves the finished `temporary` file (written beside datedPath(...)) to the
// first of those names that no file has at that moment, so that two demos
// saving in the same folder in the same second keep both files. On failure
// the temporary file is removed.
DatedPlacement placeUnderDatedName(const std::string& temporary, const std::filesystem::path& dir, std::time_t when,
                                   const std::string& stem, const std::string& extension);

struct DatedCreation {
    int fd = -1;                 // open for writing when made
    std::filesystem::path path;  // the file made, or the name that failed
    std::string whyNot;          // empty when made
    bool noFreeName = false;     // every name of that second was taken
};

// Makes a new empty file under the first of those names that no file has at
// that moment, exclusively (another demo making its file in the same second
// gets the next name), for a writer that fills it in place.
DatedCreation createDatedFile(const std::filesystem::path& dir, std::time_t when, const std::string& stem,
                              const std::string& extension);
