// Tier 4 on a second driver: reference steps of the flight rendered on zink
// (Mesa's OpenGL on Vulkan, here on lavapipe) stay within a measured
// tolerance of llvmpipe's references. The driver is picked when a process
// makes its first context, so the frames are rendered by this binary started
// again on the case below, with zink asked for.
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "frame/scene_driver.h"
#include "frame_comparison.h"
#include "frame_writer.h"
#include "headless_demo.h"
#include "offscreen_frame.h"
#include "shared_scene.h"
#include "targets/offscreen_target.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Set in the started process: where it writes its frames.
const char* const kFramesVariable = "SKALDMARK_ZINK_FRAMES";
constexpr int kWidth = 320;
constexpr int kHeight = 180;
// The full set's references: the firefly's light, the camp and the cabin.
const int kSteps[] = {700, 1500, 3100};

// Measured on zink over lavapipe (Mesa 22.3, 128-bit vectors) against
// llvmpipe's references: 2, 1 and 3 pixels of 57600 differ, each by 1/255
// (mean at most 0.0001). The limits give a driver release some room; one
// fixed step of drift (0.19 % of the pixels beyond 24 and more, see
// flight_frames_test.cpp) fails them many times over.
constexpr int kPixelLimit = 24;
constexpr int kMaxLargestDifference = 4;
constexpr double kMaxMeanDifference = 0.01;
constexpr double kMaxFractionOverLimit = 0.0;

TEST(FramesOnZink, RenderedInAProcessOfItsOwn) {
    const char* out = std::getenv(kFramesVariable);
    if (!out)
        GTEST_SKIP() << "started by FramesOnZink.MatchLlvmpipesReferences in a process of its own";
    resetProcessState();
    TempDir settingsDir;
    loadFlightSettings(settingsDir.path(), kWidth, kHeight, 0);
    ScopedWorkingDirectory runDir(SKALDMARK_RUN_DIR);
    std::string error;
    SceneDriver* driver = sharedScene(error);
    if (!driver)
        GTEST_SKIP() << "zink is not available here (" << error << ")";
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer.find("zink") == std::string::npos)
        GTEST_SKIP() << "zink is not available here (the renderer is " << renderer << ")";
    std::cout << "Rendering with " << renderer << std::endl;
    OffscreenTarget target;
    ASSERT_TRUE(target.create(kWidth, kHeight, error)) << error;
    for (int step : kSteps) {
        driver->stepTo(static_cast<unsigned long>(step));
        renderDemoFrame(*driver, target);
        ASSERT_TRUE(writePng(target.read(), (fs::path(out) / frameFileName(step)).string()));
    }
}

TEST(FramesOnZink, MatchLlvmpipesReferences) {
    if (std::getenv(kFramesVariable))
        GTEST_SKIP() << "the started process renders only";
    TempDir frames;
    TempDir runtime;  // zink's Vulkan loader wants a runtime directory
    std::vector<std::unique_ptr<ScopedEnvironment>> variables;
    variables.push_back(std::make_unique<ScopedEnvironment>(kFramesVariable, frames.path().string()));
    variables.push_back(std::make_unique<ScopedEnvironment>("LIBGL_ALWAYS_SOFTWARE", "1"));
    variables.push_back(std::make_unique<ScopedEnvironment>("GALLIUM_DRIVER", "zink"));
    if (!std::getenv("XDG_RUNTIME_DIR"))
        variables.push_back(std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", runtime.path().string()));
    const ToolRun run = runProgram(fs::read_symlink("/proc/self/exe").string(),
                                   {"--gtest_filter=FramesOnZink.RenderedInAProcessOfItsOwn"});
    variables.clear();
    if (run.out.find("[  SKIPPED ] 1 test") != std::string::npos) {
        const std::size_t reason = run.out.find("zink is not available");
        GTEST_SKIP() << (reason == std::string::npos ? run.out
                                                     : run.out.substr(reason, run.out.find('\n', reason) - reason))
                     << "; scripts/install-deps installs mesa-vulkan-drivers";
    }
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    for (int step : kSteps) {
        const std::optional<Frame> zink = loadPng(frames.path() / frameFileName(step));
        const std::optional<Frame> reference = loadPng(fs::path(SKALDMARK_REFERENCE_DIR) / frameFileName(step));
        ASSERT_TRUE(zink && reference) << "step " << step;
        ASSERT_EQ(zink->width, reference->width);
        ASSERT_EQ(zink->height, reference->height);
        const FrameDifference difference = compareFrames(*zink, *reference, kPixelLimit);
        std::printf("step %d on zink: mean difference %.4f, %.4f %% of pixels over %d, largest %d\n", step,
                    difference.meanDifference, 100.0 * difference.fractionOverLimit, kPixelLimit,
                    difference.largestDifference);
        EXPECT_LE(difference.largestDifference, kMaxLargestDifference) << "step " << step;
        EXPECT_LE(difference.meanDifference, kMaxMeanDifference) << "step " << step;
        EXPECT_LE(difference.fractionOverLimit, kMaxFractionOverLimit) << "step " << step;
        if (HasFailure()) {
            const fs::path outDir = fs::path(SKALDMARK_RUN_DIR) / "image-test-output" / "zink";
            fs::create_directories(outDir);
            writePng(*zink, (outDir / ("actual-" + frameFileName(step))).string());
            writePng(differenceImage(*zink, *reference), (outDir / ("difference-" + frameFileName(step))).string());
        }
    }
}

}  // namespace
