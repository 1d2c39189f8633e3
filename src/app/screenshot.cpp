/*
 * Saves the current frame as a PNG under a name built from the local time. saveScreenshot checks
 * the size, prepares the directory, picks a free name and only then reads the pixels, printing one
 * line for success or for the first step that fails.
 */
#include "app/screenshot.h"

#include <iostream>
#include <string>
#include <system_error>

#include "app/run_paths.h"
#include "gpu/frame_readback.h"
#include "gpu/png_writer.h"

namespace {

// More F12 presses than anyone makes in a second (held-key repeats are not presses).
constexpr int kMaxScreenshotsPerSecond = 1000;

}  // namespace

std::filesystem::path timestampedPath(const std::filesystem::path& dir, std::time_t when, const std::string& stem,
                                      const std::string& extension) {
    // localtime_r fills this local struct, not the static one that localtime shares between
    // callers.
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local);
    // The first try has no suffix, the second adds "-2" and the last "-1000". A name whose check
    // fails with an error counts as taken, so a directory that cannot be searched ends in the
    // empty path.
    for (int attempt = 1; attempt <= kMaxScreenshotsPerSecond; ++attempt) {
        const std::string suffix = attempt == 1 ? "" : "-" + std::to_string(attempt);
        std::filesystem::path path = dir / (stem + stamp + suffix + extension);
        std::error_code error;
        if (!std::filesystem::exists(path, error) && !error)
            return path;
    }
    return {};
}

std::filesystem::path screenshotPath(const std::filesystem::path& dir, std::time_t when) {
    return timestampedPath(dir, when, "skaldmark", ".png");
}

void saveScreenshot(int width, int height, const std::filesystem::path& dir) {
    // A minimised window can report a size of zero, which leaves nothing to read.
    if (width <= 0 || height <= 0) {
        std::cout << "Screenshot not saved: the window has no visible frame" << std::endl;
        return;
    }
    if (const auto problem = prepareOutputDir(dir)) {
        std::cout << "Screenshot not saved: " << *problem << std::endl;
        return;
    }
    const std::filesystem::path path = screenshotPath(dir, std::time(nullptr));
    if (path.empty()) {
        std::cout << "Screenshot not saved: no free file name in " << dir.string() << std::endl;
        return;
    }
    // Written whole or not at all: a full disk leaves no cut PNG behind.
    std::string whyNot;
    if (writePng(readFrame(0, width, height), path.string(), &whyNot))
        std::cout << "Screenshot saved to " << path.string() << std::endl;
    else
        std::cout << "Screenshot not saved: cannot write " << path.string() << " (" << whyNot << ")" << std::endl;
}
