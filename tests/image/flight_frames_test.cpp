// Tier 4: frames of the flight rendered headlessly with the demo's own passes,
// checked against committed references and by invariants that hold on any
// driver. One test per variant (the full set, and the quick set in
// tests/references/quick) renders every frame in step order from the
// process's shared scene of that variant (see shared_scene.h).
//
// The references come from Mesa's llvmpipe with LP_NATIVE_VECTOR_WIDTH=128
// (set by tests/CMakeLists.txt and scripts/refresh-references): llvmpipe
// picks its code by CPU features, and 128-bit vectors are what every x86-64
// processor has. Refresh them with scripts/refresh-references.
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "app/config.h"
#include "frame/scene_driver.h"
#include "frame_comparison.h"
#include "frame_measures.h"
#include "frame_writer.h"
#include "headless_demo.h"
#include "offscreen_frame.h"
#include "shared_scene.h"
#include "targets/offscreen_target.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 180;

// Thresholds, from measurements at 320x180 on llvmpipe (Mesa, LLVM 15):
// - run after run, and with 128- or 256-bit vectors, the frames are
//   bit-identical (mean 0, largest 0);
// - a coarser texture filter (LP_PERF=no_mip_linear, standing in for a
//   neighbouring driver release) gives a mean of at most 0.37 and at most
//   0.02 % of the pixels beyond 24/255;
// - the flight one fixed step (1/60 s) off gives at least 0.19 % of the pixels
//   beyond 24/255 at every drawn step (mean 0.5 to 53); step 0 is the canary
//   for an off-by-one, its first step changes almost every pixel.
// So: five times the filter spread passes, one step of drift fails everywhere.
constexpr int kPixelLimit = 24;
constexpr double kMaxMeanDifference = 1.0;
constexpr double kMaxFractionOverLimit = 0.001;

// Invariants, measured: spreads of 55 to 107 on the drawn frames; 16 glowing
// pixels at step 700 against at most 1 where the firefly is out of view.
constexpr int kMinBrightnessSpread = 30;
constexpr int kGlowMinRed = 180;
constexpr std::size_t kMinGlowPixels = 4;
constexpr int kFogGrey = 128;  // the clear colour 0.5 in 8 bits
constexpr int kFogTolerance = 2;

struct FlightFrame {
    int step;
    const char* shows;
    bool fireflyNearby;  // the firefly hangs in view, low over the lit ground
    bool fadedOut;       // the end of the fade: nothing but fog
};

// Spread over the route, each showing different objects, plus the faded end.
const std::vector<FlightFrame> kFullFrames = {
    {0, "the start: hills and fog", false, false},
    {700, "the firefly low over the meadow by the broadleaf tree", true, false},
    {1500, "the shield and the skeleton's camp", false, false},
    {2250, "the river across the meadow", false, false},
    {3100, "the log cabin under the mountains", false, false},
    {3900, "the end of the fade into fog", false, true},
};

// The quick set along the same route, drawn by its own pass and culled by the
// camera's view (its depth pass by the light's reach).
const std::vector<FlightFrame> kQuickFrames = {
    {700, "the firefly low over the meadow by the broadleaf tree", true, false},
    {1500, "the shield and the skeleton's camp", false, false},
    {2450, "the meadow where the full set shows the axe's stump (the quick pass draws no axe)", false, false},
    {2700, "the shield on its mound, pines and the cabin's corner", false, false},
    {3100, "the log cabin under the mountains", false, false},
};

struct Variant {
    const char* name;
    int quickRender;
    const std::vector<FlightFrame>* frames;
    const char* referenceSubdirectory;  // under the reference directory
};

void PrintTo(const Variant& variant, std::ostream* os) { *os << variant.name; }

const Variant kVariants[] = {
    {"Full", 0, &kFullFrames, ""},
    {"Quick", 1, &kQuickFrames, "quick"},
};

std::string stepName(int step) {
    return "step " + std::to_string(step);
}

std::string describe(const FrameDifference& difference) {
    char text[128];
    std::snprintf(text, sizeof text, "mean difference %.3f, %.3f %% of pixels over %d, largest %d",
                  difference.meanDifference, 100.0 * difference.fractionOverLimit, kPixelLimit,
                  difference.largestDifference);
    return text;
}

// Where a mismatching frame and its difference image go.
fs::path mismatchDirectory(const Variant& variant) {
    return fs::path(SKALDMARK_RUN_DIR) / "image-test-output" / variant.referenceSubdirectory;
}

bool refreshing() {
    const char* value = std::getenv("SKALDMARK_REFRESH_REFERENCES");
    return value && *value && std::string(value) != "0";
}

// Refresh mode: the frame becomes the reference; says what that changed.
void storeReference(const Frame& frame, const fs::path& referenceFile) {
    const std::optional<Frame> old = fs::exists(referenceFile) ? loadPng(referenceFile) : std::nullopt;
    fs::create_directories(referenceFile.parent_path());
    ASSERT_TRUE(writePng(frame, referenceFile.string())) << "cannot write " << referenceFile;
    std::string change = "new";
    if (old && old->width == frame.width && old->height == frame.height) {
        const FrameDifference difference = compareFrames(frame, *old, kPixelLimit);
        change = difference.largestDifference == 0 ? "unchanged" : "changed: " + describe(difference);
    } else if (old) {
        change = "changed size";
    }
    std::cout << "reference " << referenceFile.filename().string() << ": " << change << std::endl;
}

void checkAgainstReference(const Frame& frame, int step, const fs::path& referenceFile, const fs::path& outDir) {
    const std::optional<Frame> reference = loadPng(referenceFile);
    if (!reference) {
        ADD_FAILURE() << stepName(step) << ": no readable reference " << referenceFile
                      << "; make it with scripts/refresh-references";
        return;
    }
    if (reference->width != frame.width || reference->height != frame.height) {
        ADD_FAILURE() << stepName(step) << ": reference " << referenceFile << " is " << reference->width << "x"
                      << reference->height << ", the frame " << frame.width << "x" << frame.height;
        return;
    }
    const FrameDifference difference = compareFrames(frame, *reference, kPixelLimit);
    std::cout << stepName(step) << ": " << describe(difference) << std::endl;
    if (difference.meanDifference <= kMaxMeanDifference && difference.fractionOverLimit <= kMaxFractionOverLimit)
        return;

    fs::create_directories(outDir);
    const fs::path actualFile = outDir / ("actual-" + frameFileName(step));
    const fs::path differenceFile = outDir / ("difference-" + frameFileName(step));
    writePng(frame, actualFile.string());
    writePng(differenceImage(frame, *reference), differenceFile.string());
    char allowed[96];
    std::snprintf(allowed, sizeof allowed, "allowed: mean %.2f, %.2f %% over %d", kMaxMeanDifference,
                  100.0 * kMaxFractionOverLimit, kPixelLimit);
    ADD_FAILURE() << stepName(step) << " differs from its reference " << referenceFile << ": " << describe(difference)
                  << " (" << allowed << ").\n  actual frame: " << actualFile
                  << "\n  difference (x4): " << differenceFile
                  << "\n  If the change is intended, run scripts/refresh-references.";
}

// Returns whether every invariant held, so that a refresh keeps a broken frame out.
bool checkInvariants(const Frame& frame, const FlightFrame& planned) {
    if (planned.fadedOut) {
        const int distance = largestDistanceFromGrey(frame, kFogGrey);
        EXPECT_LE(distance, kFogTolerance) << stepName(planned.step) << ": the faded frame must be the fog grey everywhere";
        return distance <= kFogTolerance;
    }
    const int spread = brightnessSpread(frame);
    EXPECT_GE(spread, kMinBrightnessSpread) << stepName(planned.step) << " (" << planned.shows << ") is nearly uniform";
    bool held = spread >= kMinBrightnessSpread;
    if (planned.fireflyNearby) {
        const std::size_t glowing = warmGlowPixels(frame, kGlowMinRed);
        EXPECT_GE(glowing, kMinGlowPixels) << stepName(planned.step) << ": the firefly's warm light does not show";
        held = held && glowing >= kMinGlowPixels;
    }
    return held;
}

}  // namespace

class FlightFrames : public testing::TestWithParam<Variant> {};

TEST_P(FlightFrames, MatchReferencesAndHoldInvariants) {
    const Variant& variant = GetParam();
    // llvmpipe reads these when the context's driver loads: software
    // rendering even beside a GPU, and 128-bit vectors on every processor.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
    resetProcessState();
    std::error_code ignored;
    fs::remove_all(mismatchDirectory(variant), ignored);  // no stale frames from an earlier run
    TempDir settingsDir;
    loadFlightSettings(settingsDir.path(), kFrameWidth, kFrameHeight, variant.quickRender);
    ScopedWorkingDirectory runDir(SKALDMARK_RUN_DIR);

    std::string error;
    SceneDriver* driver = sharedScene(error);
    ASSERT_NE(driver, nullptr) << error;
    // Names the driver and its vector width in the log, for reading a mismatch.
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::cout << "Rendering with " << renderer << std::endl;
    if (refreshing()) {
        ASSERT_TRUE(renderer.find("llvmpipe") != std::string::npos && renderer.find("128 bits") != std::string::npos)
            << "references are made with llvmpipe at 128 bits (LP_NATIVE_VECTOR_WIDTH=128), not " << renderer
            << "; use scripts/refresh-references";
    }
    OffscreenTarget target;
    ASSERT_TRUE(target.create(WINDOW_WIDTH, WINDOW_HEIGHT, error)) << error;

    const fs::path referenceDir = fs::path(SKALDMARK_REFERENCE_DIR) / variant.referenceSubdirectory;
    for (const FlightFrame& planned : *variant.frames) {
        driver->stepTo(static_cast<unsigned long>(planned.step));
        renderDemoFrame(*driver, target);
        const Frame frame = target.read();

        const bool invariantsHeld = checkInvariants(frame, planned);
        const fs::path referenceFile = referenceDir / frameFileName(planned.step);
        if (refreshing() && invariantsHeld)
            storeReference(frame, referenceFile);
        else if (refreshing())
            std::cout << "reference " << referenceFile.filename().string() << ": kept, the new frame is broken"
                      << std::endl;
        else
            checkAgainstReference(frame, planned.step, referenceFile, mismatchDirectory(variant));
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, FlightFrames, testing::ValuesIn(kVariants),
                         [](const testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

// The mountains' skyline stays broken: at the two steps where the flight
// looks at the ranges from the valley floor, the first row from the top that
// is not the sky's clear grey turns at least kMinSkylineTurns times across a
// 960x540 frame, with a rise of at least 3 pixels on each side. Smooth,
// rounded ranges turn 3 to 8 times here.
TEST(MountainSkyline, TurnsOftenWhereTheFlightLooksAtTheRanges) {
    constexpr int kWidth = 960, kHeight = 540, kMinRise = 3, kMinSkylineTurns = 15;
    const int steps[] = {3100, 3500};
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
    resetProcessState();
    TempDir settingsDir;
    loadFlightSettings(settingsDir.path(), kWidth, kHeight, 0);
    ScopedWorkingDirectory runDir(SKALDMARK_RUN_DIR);
    std::string error;
    SceneDriver* driver = sharedScene(error);
    ASSERT_NE(driver, nullptr) << error;
    OffscreenTarget target;
    ASSERT_TRUE(target.create(WINDOW_WIDTH, WINDOW_HEIGHT, error)) << error;
    for (int step : steps) {
        driver->stepTo(static_cast<unsigned long>(step));
        renderDemoFrame(*driver, target);
        const int turns = curveTurns(skylineRows(target.read(), kFogGrey), kMinRise);
        std::cout << stepName(step) << ": the skyline turns " << turns << " times" << std::endl;
        EXPECT_GE(turns, kMinSkylineTurns) << stepName(step) << ": the mountains' skyline has been smoothed";
    }
}
