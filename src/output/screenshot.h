#pragma once

#include <filesystem>

// Writes the window's back buffer (`width` x `height`, the frame about to be
// shown) into `dir` (made if missing) as "skaldmark-YYYYMMDD-HHMMSS.png"
// (see dated_file.h) and prints where, or why it could not.
void saveScreenshot(int width, int height, const std::filesystem::path& dir);
