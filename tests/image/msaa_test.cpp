// Tier 4: the lit pass drawn into several samples a pixel and resolved, as
// the frame loop draws it, against the frame with one sample.
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/config.h"
#include "targets/multisample_target.h"
#include "targets/scaled_render.h"
#include "frame/scene_driver.h"
#include "output/screenshot.h"
#include "frame_comparison.h"
#include "frame_reduction.h"
#include "frame_writer.h"
#include "gpu/frame_readback.h"
#include "headless_demo.h"
#include "offscreen_frame.h"
#include "shared_scene.h"
#include "targets/offscreen_target.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;
// The viking before the mountains: the steep dark peak on the right stands
// against the fogged sky.
constexpr int kSkylineStep = 3500;

int luminance(const Frame& frame, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 3;
    return (frame.rgb[i] * 3 + frame.rgb[i + 1] * 6 + frame.rgb[i + 2]) / 10;
}

// The columns where the frame without MSAA steps from sky to a dark crest
// (at least kCrestStep darker) going down: per column the crest's first row.
constexpr int kCrestStep = 40;
std::vector<std::pair<int, int>> crestPixels(const Frame& single) {
    std::vector<std::pair<int, int>> crest;
    for (int x = 0; x < single.width; ++x) {
        const int sky = luminance(single, x, 0);
        for (int y = 1; y < single.height; ++y)
            if (sky - luminance(single, x, y) >= kCrestStep) {
                if (luminance(single, x, y - 1) >= sky - 2)  // a sharp step, not a slope into fog
                    crest.emplace_back(x, y);
                break;
            }
    }
    return crest;
}

// Share of the crest's columns where one of the two pixels at the step
// holds a value well between the sky above and the mountain below.
double inBetweenShare(const Frame& frame, const Frame& single, const std::vector<std::pair<int, int>>& crest) {
    int between = 0;
    for (const auto& [x, y] : crest) {
        const int sky = luminance(single, x, y - 1);
        const int ground = luminance(single, x, std::min(y + 2, single.height - 1));
        const int margin = std::max(3, (sky - ground) / 8);
        for (int row : {y - 1, y}) {
            const int value = luminance(frame, x, row);
            if (value < sky - margin && value > ground + margin) {
                ++between;
                break;
            }
        }
    }
    return crest.empty() ? 0.0 : static_cast<double>(between) / static_cast<double>(crest.size());
}

// The frames away from edges: pixels whose 5x5 neighbourhood is flat (within
// 6) in the frame without MSAA.
FrameDifference differenceAwayFromEdges(const Frame& frame, const Frame& single, int limit) {
    Frame a, b;
    a.width = b.width = 1;
    for (int y = 2; y < single.height - 2; ++y)
        for (int x = 2; x < single.width - 2; ++x) {
            int low = 255, high = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    low = std::min(low, luminance(single, x + dx, y + dy));
                    high = std::max(high, luminance(single, x + dx, y + dy));
                }
            if (high - low > 6)
                continue;
            const std::size_t i = (static_cast<std::size_t>(y) * single.width + x) * 3;
            a.rgb.insert(a.rgb.end(), frame.rgb.begin() + i, frame.rgb.begin() + i + 3);
            b.rgb.insert(b.rgb.end(), single.rgb.begin() + i, single.rgb.begin() + i + 3);
        }
    a.height = b.height = static_cast<int>(a.rgb.size() / 3);
    return compareFrames(a, b, limit);
}

class Msaa : public testing::Test {
protected:
    void SetUp() override {
        beginHeadlessDemo(kWidth, kHeight);
        runDir_.emplace(SKALDMARK_RUN_DIR);
        std::string error;
        driver_ = sharedScene(error);
        ASSERT_NE(driver_, nullptr) << error;
        ASSERT_TRUE(target_.create(kWidth, kHeight, error)) << error;
    }
    void TearDown() override { resetProcessState(); }

    Frame frame(int samples) {
        FrameOptions options;
        options.msaa = samples;
        renderDemoFrame(*driver_, target_, options);
        return target_.read();
    }

    void keep(const Frame& frame, const std::string& name) {
        const fs::path dir = fs::path(SKALDMARK_RUN_DIR) / "msaa-test-output";
        fs::create_directories(dir);
        writePng(frame, (dir / (name + ".png")).string());
    }

    std::optional<ScopedWorkingDirectory> runDir_;
    SceneDriver* driver_ = nullptr;  // the process's shared scene
    OffscreenTarget target_;
};

// Measured at 480x270 on llvmpipe, step 3500: of the crest's 32 columns
// 6 % hold an in-between value at the step without MSAA, all of them with 4
// samples. Away from edges the frames differ by a mean of 0.026, with 0.035 %
// of those pixels beyond 4 (sub-pixel details the single sample misses).
constexpr double kMinSmoothedShare = 0.6;
constexpr double kMaxHardShare = 0.15;
constexpr int kFlatPixelLimit = 4;
constexpr double kMaxFlatMean = 0.1;
constexpr double kMaxFlatFractionOverLimit = 0.002;

TEST_F(Msaa, FourSamplesSmoothTheSkylineAndLeaveFlatAreasAlone) {
    driver_->stepTo(kSkylineStep);
    const Frame single = frame(0);
    const Frame smooth = frame(4);
    EXPECT_EQ(driver_->msaaSamples(), 4);
    keep(single, "msaa-0");
    keep(smooth, "msaa-4");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const auto crest = crestPixels(single);
    ASSERT_GE(crest.size(), 30u) << "the skyline is not in view";
    const double hard = inBetweenShare(single, single, crest);
    const double smoothed = inBetweenShare(smooth, single, crest);
    const FrameDifference flat = differenceAwayFromEdges(smooth, single, kFlatPixelLimit);
    std::cout << crest.size() << " crest columns; in between: " << hard * 100 << " % without MSAA, " << smoothed * 100
              << " % with 4 samples; away from edges mean " << flat.meanDifference << ", largest "
              << flat.largestDifference << " over " << flat.fractionOverLimit * 100 << " %" << std::endl;
    EXPECT_LE(hard, kMaxHardShare);
    EXPECT_GE(smoothed, kMinSmoothedShare);
    EXPECT_LE(flat.meanDifference, kMaxFlatMean);
    EXPECT_LE(flat.fractionOverLimit, kMaxFlatFractionOverLimit);
}

TEST_F(Msaa, WithoutSamplesTheFrameMakesNoTargetAndStaysByteForByte) {
    driver_->stepTo(700);
    const Frame before = frame(0);
    EXPECT_FALSE(driver_->multisample) << "a multisampled target was made for MSAA 0";
    EXPECT_EQ(driver_->msaaSamples(), 0);
    frame(4);
    EXPECT_TRUE(frame(0).rgb == before.rgb) << "a frame with MSAA left the next one without it changed";
}

// The views read and draw over the lit pass's own targets: with MSAA asked
// for they are drawn as without it, and the plain frame after them still
// gets its samples.
TEST_F(Msaa, ViewsStaySingleSampled) {
    driver_->stepTo(700);
    for (const FrameView view : {FrameView::Wireframe, FrameView::Overdraw, FrameView::Normals}) {
        SCOPED_TRACE(frameViewName(view));
        FrameOptions options;
        options.view = view;
        renderDemoFrame(*driver_, target_, options);
        const Frame single = target_.read();
        options.msaa = 4;
        renderDemoFrame(*driver_, target_, options);
        EXPECT_TRUE(target_.read().rgb == single.rgb);
        EXPECT_EQ(driver_->msaaSamples(), 0);
    }
    frame(4);
    EXPECT_EQ(driver_->msaaSamples(), 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// F12 reads the window after the frame: with MSAA that is the resolved
// frame, and at a render scale the resolved frame scaled up.
TEST_F(Msaa, TheScreenshotIsTheResolvedFrame) {
    driver_->stepTo(kSkylineStep);
    const Frame single = frame(0);
    for (const double scale : {1.0, 0.5}) {
        FrameOptions options;
        options.msaa = 4;
        ScaledRender stand(scale);
        driver_->renderFrame(stand, {target_.framebuffer, {kWidth, kHeight}}, options);
        const Frame expected = target_.read();
        ScaledRender scaled(scale);
        driver_->renderFrame(scaled, {0, {kWidth, kHeight}}, options);

        TempDir dir;
        testing::internal::CaptureStdout();
        saveScreenshot(kWidth, kHeight, dir.path());
        const std::string said = testing::internal::GetCapturedStdout();
        ASSERT_EQ(said.rfind("Screenshot saved to ", 0), 0u) << said;
        const auto saved = loadPng(said.substr(20, said.size() - 21));
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved->rgb == expected.rgb) << "the screenshot at scale " << scale << " is not the resolved frame";
        if (scale == 1.0) {
            EXPECT_GE(inBetweenShare(*saved, single, crestPixels(single)), kMinSmoothedShare);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A count beyond what the driver offers is lowered to its limit, said so,
// and drawn as the limit draws: asked for as it is, the target could not be
// made and the frame would be the clear colour and GL errors.
TEST_F(Msaa, ACountAboveTheDriversLimitIsLoweredToIt) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    ASSERT_GT(most, 1);
    testing::internal::CaptureStdout();
    const int lowered = msaaWithinDriverLimit(most * 2);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lowered, most);
    EXPECT_EQ(said, "MSAA " + std::to_string(most * 2) + " is more than this driver offers; using " +
                        std::to_string(most) + "\n");

    driver_->stepTo(700);
    testing::internal::CaptureStderr();
    const Frame above = frame(lowered);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("OpenGL error"), std::string::npos) << errors;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(driver_->msaaSamples(), most);
    EXPECT_TRUE(above.rgb == frame(most).rgb);
    EXPECT_FALSE(above.rgb == frame(0).rgb);
}

// Mean difference per 16x16 tile, over its pixels and channels.
constexpr int kTile = 16;
std::vector<double> tileDifferences(const Frame& a, const Frame& b) {
    std::vector<double> tiles;
    for (int ty = 0; ty + kTile <= a.height; ty += kTile)
        for (int tx = 0; tx + kTile <= a.width; tx += kTile) {
            long sum = 0;
            for (int y = ty; y < ty + kTile; ++y)
                for (int x = tx; x < tx + kTile; ++x)
                    for (int c = 0; c < 3; ++c) {
                        const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3 + c;
                        sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
                    }
            tiles.push_back(static_cast<double>(sum) / (kTile * kTile * 3));
        }
    return tiles;
}

// The pines stand by the stream behind the viking, their cut-out needle
// skirts against the fog.
constexpr int kPineStep = 3500;
// A tile's mean may be this much worse with samples than without: the
// samples change shading nowhere, so only cut-out and geometry edges move.
// Measured at 960x540: with 4 samples no tile is more than 0.18 further
// from the supersampled frame, nor flickers more than 0.20 beyond the
// single-sampled frame; with needle skirts whose hem the texture's wrap
// blended with their solid tip, faint dashes under the tiers flickered by
// up to 0.57.
constexpr double kTileTolerance = 0.35;

// Against the frame supersampled four times each way (the closest to the
// true picture there is), the frame with 4 samples is nowhere worse than the
// frame with one, tile by tile; and from one step to the next its tiles
// change no more than the single-sampled frame's do beyond the supersampled
// frame's own change (no flicker of its own).
TEST_F(Msaa, CutOutFoliageIsNowhereWorseThanWithoutSamples) {
    // Twice the fixture's size each way, where the needles' hems are a few pixels long.
    constexpr int width = 2 * kWidth, height = 2 * kHeight;
    OffscreenTarget plain, large;
    std::string error;
    ASSERT_TRUE(plain.create(width, height, error)) << error;
    ASSERT_TRUE(large.create(width * kMaxSupersample, height * kMaxSupersample, error)) << error;
    struct Frames {
        Frame single, samples, supersampled;
    };
    auto render = [&](const OffscreenTarget& target, int samples) {
        FrameOptions options;
        options.msaa = samples;
        renderDemoFrame(*driver_, target, options);
        return target.read();
    };
    auto framesAt = [&](int step) {
        driver_->stepTo(static_cast<unsigned long>(step));
        return Frames{render(plain, 0), render(plain, 4), reduceFrame(render(large, 0), kMaxSupersample)};
    };
    const Frames now = framesAt(kPineStep), next = framesAt(kPineStep + 1);
    keep(now.single, "foliage-single");
    keep(now.samples, "foliage-msaa-4");
    keep(now.supersampled, "foliage-supersampled");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::vector<double> single = tileDifferences(now.single, now.supersampled);
    const std::vector<double> samples = tileDifferences(now.samples, now.supersampled);
    const std::vector<double> singleChange = tileDifferences(now.single, next.single);
    const std::vector<double> samplesChange = tileDifferences(now.samples, next.samples);
    const std::vector<double> trueChange = tileDifferences(now.supersampled, next.supersampled);
    const int tilesAcross = width / kTile;
    double worst = -1e9, worstFlicker = -1e9;
    for (std::size_t t = 0; t < single.size(); ++t) {
        const int x = static_cast<int>(t) % tilesAcross * kTile, y = static_cast<int>(t) / tilesAcross * kTile;
        EXPECT_LE(samples[t], single[t] + kTileTolerance)
            << "the tile at " << x << "," << y << " is further from the supersampled frame with samples";
        const double flicker = std::max(samplesChange[t] - trueChange[t], 0.0);
        const double singleFlicker = std::max(singleChange[t] - trueChange[t], 0.0);
        EXPECT_LE(flicker, singleFlicker + kTileTolerance)
            << "the tile at " << x << "," << y << " changes from step to step with samples";
        worst = std::max(worst, samples[t] - single[t]);
        worstFlicker = std::max(worstFlicker, flicker - singleFlicker);
    }
    std::cout << "tiles further from the supersampled frame with 4 samples than with one: by at most " << worst
              << "; flicker beyond the single-sampled frame's: at most " << worstFlicker << std::endl;
}

TEST(MsaaChoice, TakesZeroTwoFourOrEightWrittenPlainly) {
    const struct {
        const char* text;
        int samples;
    } cases[] = {{"0", 0}, {"2", 2}, {"4", 4}, {"8", 8}, {"1", -1}, {"3", -1}, {"16", -1},
                 {"4x", -1}, {"", -1}, {"-4", -1}, {"04", -1}, {" 4", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(msaaChoiceNamed(c.text), c.samples) << '"' << c.text << '"';
}

}  // namespace
