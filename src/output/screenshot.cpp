/*
 * Saves the current frame as a PNG named for the local time, and prints one line with the outcome.
 * The size and the folder are checked first, so nothing is read back or encoded when there is
 * nowhere to put it. The frame then goes from readback through the encoder to a temporary file,
 * which is finally moved to a free dated name.
 */
#include "output/screenshot.h"

#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "output/dated_file.h"
#include "output/output_dir.h"
#include "gpu/frame_readback.h"
#include "output/png_writer.h"
#include "output/whole_file.h"

void saveScreenshot(int width, int height, const std::filesystem::path& dir) {
    if (width <= 0 || height <= 0) {
        std::cout << "Screenshot not saved: the window has no visible frame" << std::endl;
        return;
    }
    if (const auto problem = prepareOutputDir(dir)) {
        std::cout << "Screenshot not saved: " << *problem << std::endl;
        return;
    }
    // Taken once, so the intended name and the final one carry the same second however long the
    // encoding takes.
    const std::time_t now = std::time(nullptr);
    const std::filesystem::path intended = datedPath(dir, now, "skaldmark", ".png");
    // Written whole under a temporary name first: a full disk leaves no cut
    // PNG behind, and the name is taken only once the file is complete.
    std::string whyNot;
    const std::vector<unsigned char> png = encodeFramePng(readFrame(0, width, height), &whyNot);
    std::string temporary;
    // whyNot carries the first failure forward: a reason from the encoder skips the write and is
    // the one printed.
    if (whyNot.empty())
        whyNot = writeTemporaryWhole(intended.string(), png.data(), png.size(), temporary);
    if (!whyNot.empty()) {
        std::cout << "Screenshot not saved: cannot write " << intended.string() << " (" << whyNot << ")" << std::endl;
        return;
    }
    // The final name can differ from `intended`, with "-2" for instance, so the messages below
    // print placed.path.
    const DatedPlacement placed = placeUnderDatedName(temporary, dir, now, "skaldmark", ".png");
    if (placed.noFreeName)
        std::cout << "Screenshot not saved: " << placed.whyNot << std::endl;
    else if (!placed.whyNot.empty())
        std::cout << "Screenshot not saved: cannot write " << placed.path.string() << " (" << placed.whyNot << ")"
                  << std::endl;
    else
        std::cout << "Screenshot saved to " << placed.path.string() << std::endl;
}
