// The overlay on a real context: it changes the picture only while it is
// drawn, leaves the frame loop's GL state as it found it, and a screenshot
// taken before it is drawn holds the scene alone.
#include <gtest/gtest.h>

#include "app/frame_times.h"
#include "app/overlay.h"
#include "app/screenshot.h"
#include "gl_test.h"
#include "gpu/frame_readback.h"
#include "image/frame_comparison.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class OverlayTest : public GLTest {};

// A stand-in for a drawn scene: a colour per quarter of the window.
Frame drawScene(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    const float colours[4][3] = {{0.2f, 0.4f, 0.1f}, {0.7f, 0.2f, 0.2f}, {0.1f, 0.1f, 0.6f}, {0.9f, 0.8f, 0.3f}};
    for (int quarter = 0; quarter < 4; ++quarter) {
        glScissor((quarter % 2) * width / 2, (quarter / 2) * height / 2, width / 2, height / 2);
        glClearColor(colours[quarter][0], colours[quarter][1], colours[quarter][2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    return readFrame(0, width, height);
}

TEST_F(OverlayTest, ChangesThePictureOnlyWhileDrawnAndKeepsTheLoopsState) {
    int width = 0, height = 0;
    glfwGetFramebufferSize(testContextWindow(), &width, &height);
    FrameTimes times;
    for (int i = 0; i < 100; ++i)
        times.add(0.016f + 0.001f * static_cast<float>(i % 7));
    OverlayReadings readings;
    readings.frame = {width, height};

    const Frame scene = drawScene(width, height);
    TempDir dir;
    testing::internal::CaptureStdout();
    saveScreenshot(width, height, dir.path());  // as F12 does: before the overlay
    testing::internal::GetCapturedStdout();
    glEnable(GL_DEPTH_TEST);
    Overlay overlay(testContextWindow());
    overlay.draw(times, readings);
    const Frame shown = readFrame(0, width, height);

    // The frame loop's state comes back: depth test on, culling off, no blending.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(drainGLErrors().empty());

    const FrameDifference difference = compareFrames(shown, scene, 0);
    EXPECT_GT(difference.fractionOverLimit, 0.05) << "the overlay drew almost nothing";
    // It sits in the top-left corner, 10 pixels in: the corner stays the scene's.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3 + c;
                ASSERT_EQ(shown.rgb[i], scene.rgb[i]) << "pixel " << x << "," << y;
            }

    // Hidden again: the next frame is the scene alone.
    EXPECT_TRUE(drawScene(width, height).rgb == scene.rgb);
    // And the screenshot holds the scene, not the overlay.
    ASSERT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    const auto saved = loadPng(fs::directory_iterator(dir.path())->path());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->rgb == scene.rgb);
}

// The overlay can come and go for many frames: its resources are made once.
TEST_F(OverlayTest, DrawsFrameAfterFrameWithoutGLErrors) {
    int width = 0, height = 0;
    glfwGetFramebufferSize(testContextWindow(), &width, &height);
    FrameTimes times;
    Overlay overlay(testContextWindow());
    for (int frame = 0; frame < 50; ++frame) {
        times.add(0.02f);
        drawScene(width, height);
        overlay.draw(times, OverlayReadings{});
    }
    EXPECT_TRUE(drainGLErrors().empty());
}

}  // namespace
