#pragma once

#include <filesystem>

// Where the running executable lives: the build directory, which is also the
// demo's run directory. Falls back to the working directory.
std::filesystem::path executableDirectory();
