#pragma once

#include <ctime>
#include <filesystem>
#include <string>

// "<stem>-YYYYMMDD-HHMMSS<extension>" in `dir` for the local time `when`.
// When that file exists, "-2", "-3", ... go before the extension, so no
// file overwrites another; an empty path when even those are taken.
std::filesystem::path timestampedPath(const std::filesystem::path& dir, std::time_t when, const std::string& stem,
                                      const std::string& extension);

// "skaldmark-YYYYMMDD-HHMMSS.png", as above.
std::filesystem::path screenshotPath(const std::filesystem::path& dir, std::time_t when);

// Writes the window's back buffer (`width` x `height`, the frame about to be
// shown) into `dir` (made if missing) and prints where, or why it could not.
void saveScreenshot(int width, int height, const std::filesystem::path& dir);
