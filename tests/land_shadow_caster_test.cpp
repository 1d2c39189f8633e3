// Tier 2: the coarse ground the depth pass draws against the drawn ground,
// both rendered from straight above into depth buffers of world heights.
#include "gpu/model.h"

#include "gl_test.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

// The ground's footprint in world units and the scene's scale of the land.
constexpr float kMinX = -520.0f, kMaxX = 200.0f, kMinZ = -120.0f, kMaxZ = 200.0f;
constexpr float kLandScale = 15.0f;
constexpr float kValleyStartX = -200.0f;  // east of it the village and the firefly's flight
constexpr float kHeightRange = 1000.0f;  // heights map to depth as 0.5 - y / (2 * range)
constexpr int kWidth = 720, kHeight = 320;  // one pixel per world unit

const char* const vertexSource = R"(#version 440 core
layout(location = 0) in vec3 position;
uniform float scale;
uniform vec4 footprint;  // min x, min z, max x, max z
uniform float heightRange;
void main() {
    vec3 world = position * scale;
    vec2 xz = (world.xz - footprint.xy) / (footprint.zw - footprint.xy) * 2.0 - 1.0;
    gl_Position = vec4(xz, -world.y / heightRange, 1.0);
}
)";

const char* const fragmentSource = R"(#version 440 core
void main() {}
)";

// Highest surface height of `path` at each pixel centre; NaN where nothing is drawn.
std::vector<float> topHeights(const std::string& path, GLuint program) {
    testing::internal::CaptureStdout();
    const Model model(path);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(model.meshes.empty()) << path;

    GLuint depth = 0, framebuffer = 0;
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, kWidth, kHeight, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    glDrawBuffer(GL_NONE);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);

    glUseProgram(program);
    glUniform1f(glGetUniformLocation(program, "scale"), kLandScale);
    glUniform4f(glGetUniformLocation(program, "footprint"), kMinX, kMinZ, kMaxX, kMaxZ);
    glUniform1f(glGetUniformLocation(program, "heightRange"), kHeightRange);
    model.draw(program);

    std::vector<float> values(static_cast<size_t>(kWidth) * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &depth);
    for (float& value : values)
        value = value >= 1.0f ? std::numeric_limits<float>::quiet_NaN() : (0.5f - value) * 2.0f * kHeightRange;
    return values;
}

TEST_F(GLTest, LandShadowCasterCoversTheGroundWithoutRisingAboveIt) {
    const GLuint program = linkProgramFromSources(vertexSource, fragmentSource);
    const std::vector<float> ground = topHeights("Resources/Model/land/landscape.obj", program);
    const std::vector<float> caster = topHeights("Resources/Model/land/landscape_shadow.obj", program);
    ASSERT_TRUE(drainGLErrors().empty());

    size_t covered = 0, uncovered = 0, above = 0, valley = 0;
    double totalDrop = 0.0, valleyDrop = 0.0;
    float worstRise = 0.0f;
    for (size_t i = 0; i < ground.size(); ++i) {
        if (std::isnan(ground[i]))
            continue;
        if (std::isnan(caster[i])) {
            ++uncovered;
            continue;
        }
        ++covered;
        const float drop = ground[i] - caster[i];
        // Depth is stored as a 32-bit float of about 1/2000 per unit: allow its rounding.
        if (drop < -0.01f) {
            ++above;
            worstRise = std::max(worstRise, -drop);
        }
        totalDrop += drop;
        const float x = kMinX + (static_cast<float>(i % kWidth) + 0.5f) * (kMaxX - kMinX) / kWidth;
        if (x > kValleyStartX) {
            ++valley;
            valleyDrop += drop;
        }
    }
    ASSERT_GT(covered, ground.size() * 9 / 10) << "the ground should fill its footprint";
    // Shadows on the ground would get holes where the caster is missing...
    EXPECT_EQ(uncovered, 0u);
    // ...and acne where it rises above the ground it shadows.
    EXPECT_EQ(above, 0u) << "highest rise " << worstRise;
    // It stays close enough to the ground to keep the hills' shadows: the
    // generated one sinks 1.45 units on average, 0.89 in the valley's part
    // (most of it under the crags of its ranges).
    EXPECT_LT(totalDrop / static_cast<double>(covered), 2.0) << "mean drop";
    ASSERT_GT(valley, 0u);
    EXPECT_LT(valleyDrop / static_cast<double>(valley), 1.0) << "mean drop in the valley";
    std::cout << "the caster sinks " << totalDrop / static_cast<double>(covered) << " units on average, "
              << valleyDrop / static_cast<double>(valley) << " in the valley" << std::endl;
}

}  // namespace
