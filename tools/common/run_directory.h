#pragma once

#include <filesystem>
#include <string>

// Where the running executable lives: the build directory, which is also the
// demo's run directory. Falls back to the working directory, else empty.
std::filesystem::path executableDirectory();

// A path from the command line made absolute against where the tool was
// started. When that folder cannot be found (it was removed while the tool
// ran in it) or `path` is empty: an empty path, and `whyNot`, unless it holds
// an earlier reason already, says why in one line.
std::filesystem::path absoluteFromStart(const std::string& path, std::string& whyNot);
