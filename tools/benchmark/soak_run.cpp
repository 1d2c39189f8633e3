#include <glad/gl.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "app/scene_driver.h"
#include "camera/camera.h"
#include "gpu/gl_errors.h"
#include "offscreen_frame.h"
#include "offscreen_target.h"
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
    const int last = routeSteps + options.extraSteps;
    std::cout << "Soak: " << last << " fixed steps (route " << routeSteps << " + " << options.extraSteps
              << "), a " << options.size.width << "x" << options.size.height << " frame every "
              << options.renderEvery << " steps, resident memory every " << options.rssEvery << " steps"
              << std::endl;

    std::vector<long> resident;
    for (int step = 0; step <= last; ++step) {
        if (step > 0)
            driver.fixedStep();
        if (step % options.renderEvery == 0) {
            renderDemoFrame(driver, target);
            glFinish();
            checkGLErrors("Soak:: OpenGL error: ");
        }
        if (step % options.rssEvery == 0) {
            resident.push_back(residentKiB());
            std::cout << "step " << step << " rss " << resident.back() << " KiB" << std::endl;
        }
    }

    // Start-up and the first frames may still grow; the second half may not.
    const std::size_t half = resident.size() / 2;
    const long baseline = resident[half];
    const long peak = *std::max_element(resident.begin() + static_cast<std::ptrdiff_t>(half), resident.end());
    const double growthPercent = baseline > 0 ? 100.0 * static_cast<double>(peak - baseline) / baseline : 0.0;
    const bool steady = growthPercent <= options.allowedGrowthPercent;
    std::cout << "Soak " << (steady ? "passed" : "FAILED") << ": resident memory in the second half from "
              << baseline << " KiB to a peak of " << peak << " KiB (" << growthPercent << "%, allowed "
              << options.allowedGrowthPercent << "%)" << std::endl;
    return steady ? 0 : 1;
}
