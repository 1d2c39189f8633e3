/*
 * Plays the whole camera route and some steps beyond it, renders a small frame now and then, and
 * samples resident memory along the way. The samples of the second half are then split in two, and
 * the growth between the medians of the two parts decides the exit code: 0 for steady, 1 for too
 * much growth, too few samples or no render target.
 */
#include <glad/gl.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "frame/scene_driver.h"
#include "camera/camera.h"
#include "gpu/gl_errors.h"
#include "offscreen_frame.h"
#include "targets/offscreen_target.h"
#include "resident_memory.h"
#include "runs.h"

int runSoak(SceneDriver& driver, const SoakOptions& options) {
    OffscreenTarget target;
    std::string error;
    if (!target.create(options.size.width, options.size.height, error)) {
        std::cerr << "skaldmark-benchmark: " << error << std::endl;
        return 1;
    }
    const int routeSteps = static_cast<int>(mainCamera.positionPath.size());
    // The loop includes both 0 and this step, so it runs last + 1 steps.
    const int last = routeSteps + options.extraSteps;
    std::cout << "Soak: " << last << " fixed steps (route " << routeSteps << " + " << options.extraSteps
              << "), a " << options.size.width << "x" << options.size.height << " frame every "
              << options.renderEvery << " steps, resident memory every " << options.rssEvery << " steps"
              << std::endl;

    std::vector<long> resident;
    for (int step = 0; step <= last; ++step) {
        driver.stepTo(static_cast<unsigned long>(step));
        if (step % options.renderEvery == 0) {
            renderDemoFrame(driver, target);
            // Waits until the GPU has finished the frame, so that a sample taken at this step does
            // not meet work still queued.
            glFinish();
            checkGLErrors("Soak:: OpenGL error: ");
        }
        if (step % options.rssEvery == 0) {
            resident.push_back(residentKiB());
            std::cout << "step " << step << " rss " << resident.back() << " KiB" << std::endl;
        }
    }

    // Start-up may still grow; the second half may not. Its two quarters are
    // compared by their medians: the allocators (ASan's above all) map and
    // drop large blocks now and then, and a single sample's spike is not a trend.
    if (resident.size() < 4) {
        std::cout << "Soak FAILED: only " << resident.size() << " memory samples; lower --rss-every" << std::endl;
        return 1;
    }
    // 31 samples give half = 15 and threeQuarters = 23, so two parts of 8. The minimum of 4
    // samples gives 2 and 3, one sample in each part, so neither median is taken of nothing.
    const std::size_t half = resident.size() / 2;
    const std::size_t threeQuarters = half + (resident.size() - half) / 2;
    auto medianOf = [&](std::size_t begin, std::size_t end) {
        std::vector<long> part(resident.begin() + static_cast<std::ptrdiff_t>(begin),
                               resident.begin() + static_cast<std::ptrdiff_t>(end));
        // nth_element puts only the middle value in place, which is cheaper than a full sort; for
        // an even count it is the upper of the middle two.
        std::nth_element(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(part.size() / 2), part.end());
        return part[part.size() / 2];
    };
    const long third = medianOf(half, threeQuarters);
    const long fourth = medianOf(threeQuarters, resident.size());
    const long peak = *std::max_element(resident.begin(), resident.end());
    // From 200000 to 203000 KiB is 1.5 %, within the default 2 %. Shrinking gives a negative
    // figure and passes.
    const double growthPercent = third > 0 ? 100.0 * static_cast<double>(fourth - third) / third : 0.0;
    const bool steady = growthPercent <= options.allowedGrowthPercent;
    std::cout << "Soak " << (steady ? "passed" : "FAILED") << ": median resident memory " << third
              << " KiB in the third quarter, " << fourth << " KiB in the last (" << growthPercent << "%, allowed "
              << options.allowedGrowthPercent << "%); peak " << peak << " KiB" << std::endl;
    return steady ? 0 : 1;
}
