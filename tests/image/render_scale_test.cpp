// Tier 4: the demo's frame at a render scale, drawn as the frame loop draws
// it, against the full frame. A target of the window's size stands in for the
// window's framebuffer.
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "targets/scaled_render.h"
#include "frame/scene_driver.h"
#include "frame_comparison.h"
#include "frame_writer.h"
#include "gpu/frame_readback.h"
#include "offscreen_frame.h"
#include "targets/offscreen_target.h"
#include "quick_scene.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kStep = 700;  // the firefly in view over the village

// Measured at 320x180 on llvmpipe, quick variant, step 700: the half-size
// frame is 1.1 to 1.2 (mean) from the full frame shrunk by two, with 0.08 %
// of the pixels beyond 24 (edges and the firefly's glow, which a quarter of
// the pixels sample differently); the half-size frame of step 1000 (another
// view) is 68 to 69 (mean) from it. About three times the measured spread
// passes, another view fails.
constexpr int kPixelLimit = 24;
constexpr double kMaxMeanDifference = 3.0;
constexpr double kMaxFractionOverLimit = 0.01;

// Each pixel the mean of a 2x2 block, rounded: a full frame shrunk to half size.
Frame halved(const Frame& full) {
    Frame half;
    half.width = full.width / 2;
    half.height = full.height / 2;
    half.rgb.resize(static_cast<std::size_t>(half.width) * half.height * 3);
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += full.rgb[(static_cast<std::size_t>(2 * y + dy) * full.width + 2 * x + dx) * 3 + c];
                half.rgb[(static_cast<std::size_t>(y) * half.width + x) * 3 + c] =
                    static_cast<unsigned char>((sum + 2) / 4);
            }
    return half;
}

bool holdsColour(const Frame& frame, unsigned char r, unsigned char g, unsigned char b) {
    for (std::size_t i = 0; i < frame.rgb.size(); i += 3)
        if (frame.rgb[i] == r && frame.rgb[i + 1] == g && frame.rgb[i + 2] == b)
            return true;
    return false;
}

class RenderScale : public testing::Test {
protected:
    void SetUp() override {
        runDir_.emplace(SKALDMARK_RUN_DIR);
        std::string error;
        driver_ = startQuickScene(kWidth, kHeight, error);
        ASSERT_NE(driver_, nullptr) << error;
        ASSERT_TRUE(window_.create(kWidth, kHeight, error)) << error;
        ASSERT_TRUE(full_.create(kWidth, kHeight, error)) << error;
    }
    void TearDown() override { resetProcessState(); }

    void stepTo(int step) { driver_->stepTo(static_cast<unsigned long>(step)); }

    // One frame as the demo's loop draws it, into the stand-in window
    // cleared to `marker` first, so that what nothing draws shows.
    Frame demoFrame(ScaledRender& scaled) {
        glBindFramebuffer(GL_FRAMEBUFFER, window_.framebuffer);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        driver_->renderFrame(scaled, {window_.framebuffer, {kWidth, kHeight}});
        return window_.read();
    }

    Frame fullFrame() {
        renderDemoFrame(*driver_, full_);
        return full_.read();
    }

    void keep(const Frame& frame, const std::string& name) {
        const fs::path dir = fs::path(SKALDMARK_RUN_DIR) / "render-scale-test-output";
        fs::create_directories(dir);
        writePng(frame, (dir / (name + ".png")).string());
    }

    std::optional<ScopedWorkingDirectory> runDir_;
    SceneDriver* driver_ = nullptr;  // the process's shared scene
    OffscreenTarget window_, full_;
};

TEST_F(RenderScale, AtOneTheFrameIsTheFullFrameByteForByte) {
    stepTo(kStep);
    const Frame full = fullFrame();
    ScaledRender scaled(1.0);
    const Frame frame = demoFrame(scaled);
    EXPECT_FALSE(scaled.active());
    EXPECT_EQ(scaled.framebuffer(), 0u) << "an offscreen target was made at scale 1";
    EXPECT_EQ(driver_->litTarget().framebuffer, window_.framebuffer);
    EXPECT_EQ(driver_->litTarget().size.width, kWidth) << "the lit pass did not draw at the window's size";
    EXPECT_EQ(driver_->litTarget().size.height, kHeight);
    EXPECT_TRUE(frame.rgb == full.rgb) << "the frame at scale 1 is not the full frame";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderScale, AtOneHalfTheWindowIsFilledWithTheFrameShrunk) {
    stepTo(kStep);
    const Frame full = fullFrame();
    ScaledRender scaled(0.5);
    const Frame frame = demoFrame(scaled);
    ASSERT_NE(scaled.framebuffer(), 0u);
    EXPECT_EQ(scaled.size().width, kWidth / 2);
    EXPECT_EQ(scaled.size().height, kHeight / 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    keep(full, "full");
    keep(frame, "scaled-0.5");

    EXPECT_FALSE(holdsColour(frame, 255, 0, 255)) << "part of the window was not filled";
    const Frame small = readFrame(scaled.framebuffer(), kWidth / 2, kHeight / 2);
    const FrameDifference difference = compareFrames(small, halved(full), kPixelLimit);
    std::cout << "half-size frame against the full frame shrunk: mean " << difference.meanDifference << ", "
              << difference.fractionOverLimit * 100 << " % beyond " << kPixelLimit << ", largest "
              << difference.largestDifference << std::endl;
    EXPECT_LE(difference.meanDifference, kMaxMeanDifference);
    EXPECT_LE(difference.fractionOverLimit, kMaxFractionOverLimit);
    // Scaled up with linear filtering, the window holds the small frame.
    const FrameDifference upscaled = compareFrames(halved(frame), small, kPixelLimit);
    EXPECT_LE(upscaled.meanDifference, kMaxMeanDifference);

    // The tolerance tells views apart: another step's frame is far off.
    stepTo(1000);
    demoFrame(scaled);
    const Frame other = readFrame(scaled.framebuffer(), kWidth / 2, kHeight / 2);
    const FrameDifference otherView = compareFrames(other, halved(full), kPixelLimit);
    std::cout << "another view: mean " << otherView.meanDifference << std::endl;
    EXPECT_GT(otherView.meanDifference, kMaxMeanDifference * 3);
}

TEST_F(RenderScale, TheTargetFollowsTheWindowsSize) {
    ScaledRender scaled(0.75);
    const FrameTarget window{window_.framebuffer, {320, 180}};
    EXPECT_EQ(scaled.targetFor(window).size.width, 240);
    const unsigned int first = scaled.framebuffer();
    EXPECT_EQ(scaled.size().width, 240);
    EXPECT_EQ(scaled.size().height, 135);
    // A target deleted and made again may get the same name back; a label
    // stays with the object only.
    glObjectLabel(GL_FRAMEBUFFER, first, -1, "first target");
    scaled.targetFor(window);
    char label[32] = "";
    glGetObjectLabel(GL_FRAMEBUFFER, scaled.framebuffer(), sizeof label, nullptr, label);
    EXPECT_STREQ(label, "first target") << "made again for the same size";
    const FrameTarget small = scaled.targetFor({window_.framebuffer, {101, 7}});
    EXPECT_EQ(scaled.size().width, 76);
    EXPECT_EQ(scaled.size().height, 5);
    EXPECT_EQ(small.size.width, 76);
    EXPECT_EQ(small.size.height, 5);
    EXPECT_EQ(small.framebuffer, scaled.framebuffer());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ScaledFrameSize, ScalesEachSideAndKeepsAPixel) {
    const struct {
        FramebufferSize window;
        double scale;
        FramebufferSize expected;
    } cases[] = {
        {{1280, 720}, 1.0, {1280, 720}}, {{1280, 720}, 0.5, {640, 360}}, {{1280, 720}, 0.75, {960, 540}},
        {{1280, 720}, 0.25, {320, 180}}, {{101, 7}, 0.5, {51, 4}},       {{1, 1}, 0.25, {1, 1}},
        {{3, 2}, 0.25, {1, 1}},
    };
    for (const auto& c : cases) {
        const FramebufferSize size = scaledFrameSize(c.window, c.scale);
        EXPECT_EQ(size.width, c.expected.width) << c.window.width << " at " << c.scale;
        EXPECT_EQ(size.height, c.expected.height) << c.window.height << " at " << c.scale;
    }
}

}  // namespace
