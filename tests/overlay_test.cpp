// The overlay on a real context: it changes the picture only while it is
// drawn, leaves the frame loop's GL state as it found it, and a screenshot
// taken before it is drawn holds the scene alone.
#include <gtest/gtest.h>

#include "ui/frame_times.h"
#include "ui/overlay.h"
#include "output/screenshot.h"
#include "gl_test.h"
#include "gpu/frame_readback.h"
#include "gpu/object_label.h"
#include "image/frame_comparison.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A stand-in for a drawn scene: a colour per quarter of the window, drawn as
// the frame loop draws, after setting only the clear colour, the viewport,
// its framebuffer and its own program. So any state the overlay leaves behind
// (blending, a scissor box, a colour mask, a depth or face test) shows in
// the next frame's picture; the half alpha shows leftover blending.
const char* const kQuartersVertexShader = R"(#version 330 core
out vec4 colour;
const vec2 corners[6] = vec2[](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
const vec3 colours[4] = vec3[](vec3(0.2, 0.4, 0.1), vec3(0.7, 0.2, 0.2), vec3(0.1, 0.1, 0.6), vec3(0.9, 0.8, 0.3));
void main() {
    int quarter = gl_VertexID / 6;
    gl_Position = vec4(corners[gl_VertexID % 6] + vec2(quarter % 2, quarter / 2) - 1.0, 0.0, 1.0);
    colour = vec4(colours[quarter], 0.5);
}
)";
const char* const kQuartersFragmentShader = R"(#version 330 core
in vec4 colour;
out vec4 fragment;
void main() { fragment = colour; }
)";

class OverlayTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        quarters_ = linkProgramFromSources(kQuartersVertexShader, kQuartersFragmentShader);
        glGenVertexArrays(1, &vertexArray_);
    }
    void TearDown() override {
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteProgram(quarters_);
        GLTest::TearDown();
    }

    Frame drawScene(int width, int height) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(quarters_);
        glBindVertexArray(vertexArray_);
        glDrawArrays(GL_TRIANGLES, 0, 24);
        return readFrame(0, width, height);
    }

private:
    GLuint quarters_ = 0;
    GLuint vertexArray_ = 0;
};

TEST_F(OverlayTest, ChangesThePictureOnlyWhileDrawnAndKeepsTheLoopsState) {
    int width = 0, height = 0;
    glfwGetFramebufferSize(testContextWindow(), &width, &height);
    FrameTimes times;
    for (int i = 0; i < 100; ++i)
        times.add(0.016f + 0.001f * static_cast<float>(i % 7));
    OverlayReadings readings;
    readings.frame = {width, height};

    glEnable(GL_DEPTH_TEST);  // as the frame loop has it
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

    // Hidden again: the next frame, drawn under the state the overlay left,
    // is the scene alone.
    EXPECT_TRUE(drawScene(width, height).rgb == scene.rgb) << "the overlay's state spoils the next frame";
    // And the screenshot holds the scene, not the overlay.
    ASSERT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    const auto saved = loadPng(fs::directory_iterator(dir.path())->path());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->rgb == scene.rgb);
}

// The overlay can come and go for many frames: its resources are made once,
// and named once for graphics debuggers.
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
    int programs = 0, fonts = 0;
    for (GLuint name = 1; name < 4096; ++name) {
        programs += glIsProgram(name) && objectLabel(GL_PROGRAM, name) == "overlay";
        fonts += glIsTexture(name) && objectLabel(GL_TEXTURE, name) == "overlay: font";
    }
    EXPECT_EQ(programs, 1);
    EXPECT_EQ(fonts, 1);
}

}  // namespace
