// The per-frame prefilter of the shadow depth cube map, on the real context:
// depth fields written straight into a depth cube map, filtered, read back and
// compared with the same blur of the distance and its square worked out here.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "gl_test.h"
#include "lighting/shadow_filter.h"
#include "test_support.h"

namespace {

constexpr int kSize = 256;
constexpr float kFarPlane = 500.0f;
constexpr std::array<float, 5> kWeights = {1 / 16.0f, 4 / 16.0f, 6 / 16.0f, 4 / 16.0f, 1 / 16.0f};

// Depth in world units of texel (x, y) of a face.
using DepthField = std::function<float(int face, int x, int y)>;

GLuint depthCubeMapOf(const DepthField& field) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    for (GLenum p : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glTexParameteri(GL_TEXTURE_CUBE_MAP, p, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    std::vector<float> depths(kSize * kSize);
    for (int face = 0; face < 6; ++face) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                depths[y * kSize + x] = field(face, x, y) / kFarPlane;
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_DEPTH_COMPONENT32F, kSize, kSize, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return texture;
}

// Mean distance and mean squared distance per texel, interleaved.
std::vector<float> filteredFace(const ShadowFilter& filter, int face) {
    std::vector<float> values(2 * kSize * kSize);
    glBindTexture(GL_TEXTURE_CUBE_MAP, filter.filteredCubeMap);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RG, GL_FLOAT, values.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return values;
}

// The moments the filter should compute at a texel at least two texels inside its face.
std::array<double, 2> expectedAt(const DepthField& field, int face, int x, int y) {
    std::array<double, 2> sum = {0.0, 0.0};
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i) {
            const double weight = kWeights[j + 2] * kWeights[i + 2], d = field(face, x + i, y + j);
            sum[0] += weight * d;
            sum[1] += weight * d * d;
        }
    return sum;
}

struct FilterCase {
    const char* name;
    DepthField field;
    // Texels checked against the blur worked out here, on every face.
    std::vector<std::array<int, 2>> texels;
};

const std::vector<std::array<int, 2>> kAcrossTheMiddle = {
    {2, 2}, {125, 60}, {126, 60}, {127, 60}, {128, 60}, {129, 60}, {130, 60}, {60, 126}, {60, 127},
    {60, 128}, {60, 129}, {253, 253}};

class ShadowFilterTest : public GLTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ShadowFilterTest, BlursTheDistanceAndItsSquareOverEveryFace) {
    const FilterCase& c = GetParam();
    ShadowFilter filter(kSize);
    ASSERT_NE(filter.program, 0u);
    GLuint depthCubeMap = depthCubeMapOf(c.field);
    filter.run(depthCubeMap, kFarPlane);
    glDeleteTextures(1, &depthCubeMap);
    EXPECT_TRUE(drainGLErrors().empty());
    for (int face = 0; face < 6; ++face) {
        const std::vector<float> values = filteredFace(filter, face);
        for (const auto& [x, y] : c.texels) {
            const auto expected = expectedAt(c.field, face, x, y);
            const std::size_t at = 2 * (static_cast<std::size_t>(y) * kSize + x);
            EXPECT_NEAR(values[at], expected[0], 1e-4 * expected[0]) << c.name << ": face " << face << " texel " << x << "," << y;
            EXPECT_NEAR(values[at + 1], expected[1], 1e-4 * expected[1]) << c.name << ": face " << face << " texel " << x << "," << y;
        }
    }
}

// Steps across s and across t, each face its own depth, and an occluder's
// corner in front of a far background: the weights, the squares, both passes
// and all six faces must match the blur worked out above.
INSTANTIATE_TEST_SUITE_P(
    Fields, ShadowFilterTest,
    ::testing::Values(
        FilterCase{"EachFaceItsOwnDepth", [](int face, int, int) { return 10.0f + 7.0f * face; },
                   {{2, 2}, {128, 128}, {2, 253}, {253, 2}}},
        FilterCase{"StepAcrossS", [](int face, int x, int) { return x < 128 ? 8.0f + face : 8.5f + face; },
                   kAcrossTheMiddle},
        FilterCase{"StepAcrossT", [](int face, int, int y) { return y < 128 ? 20.0f : 20.2f + 0.1f * face; },
                   kAcrossTheMiddle},
        FilterCase{"OccluderCornerFarBehind",
                   [](int, int x, int y) { return x < 128 && y < 128 ? 3.0f : 60.0f; }, kAcrossTheMiddle},
        // Steep enough that the square's blur depends on the weights' spread,
        // not only on their sum, near the face's corner as in its middle.
        FilterCase{"Gradient", [](int face, int x, int y) { return 2.0f + face + 0.5f * x + 0.25f * y; },
                   kAcrossTheMiddle}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// GL's cube-face addressing: the direction of face coordinates (s, t), and the
// face a direction falls on.
glm::vec3 faceDirection(int face, float s, float t) {
    switch (face) {
    case 0: return {1, -t, -s};
    case 1: return {-1, -t, s};
    case 2: return {s, 1, t};
    case 3: return {s, -1, -t};
    case 4: return {s, -t, 1};
    default: return {-s, -t, -1};
    }
}

int faceOf(glm::vec3 d) {
    const glm::vec3 a = glm::abs(d);
    if (a.x >= a.y && a.x >= a.z)
        return d.x > 0 ? 0 : 1;
    if (a.y >= a.z)
        return d.y > 0 ? 2 : 3;
    return d.z > 0 ? 4 : 5;
}

// At a face's first and last column the two outer taps of the first pass lie
// beyond the edge, on the neighbouring face: with a depth of its own per face
// the blur there is 11/16 of the face's own and 5/16 of the neighbour's.
using ShadowFilterAtFaceEdges = GLTest;

TEST_F(ShadowFilterAtFaceEdges, TheKernelReachesIntoTheNeighbouringFace) {
    const auto depthOf = [](int face) { return 10.0f + 7.0f * face; };
    ShadowFilter filter(kSize);
    GLuint depthCubeMap = depthCubeMapOf([&](int face, int, int) { return depthOf(face); });
    filter.run(depthCubeMap, kFarPlane);
    glDeleteTextures(1, &depthCubeMap);
    EXPECT_TRUE(drainGLErrors().empty());
    const int row = kSize / 2;
    const float rowT = -1.0f + (row + 0.5f) * 2.0f / kSize;
    for (int face = 0; face < 6; ++face) {
        const std::vector<float> values = filteredFace(filter, face);
        for (int column : {0, kSize - 1}) {
            const float beyond = column == 0 ? -1.0f - 1.0f / kSize : 1.0f + 1.0f / kSize;
            const int neighbour = faceOf(faceDirection(face, beyond, rowT));
            ASSERT_NE(neighbour, face);
            const double own = depthOf(face), other = depthOf(neighbour);
            const double mean = 11.0 / 16 * own + 5.0 / 16 * other;
            const double square = 11.0 / 16 * own * own + 5.0 / 16 * other * other;
            const std::size_t at = 2 * (static_cast<std::size_t>(row) * kSize + column);
            EXPECT_NEAR(values[at], mean, 1e-4 * mean) << "face " << face << " column " << column;
            EXPECT_NEAR(values[at + 1], square, 1e-4 * square) << "face " << face << " column " << column;
        }
    }
}

// The filter owns its GL objects: a move hands them over whole, and they go
// with the filter that holds them last.
using ShadowFilterOwnership = GLTest;

TEST_F(ShadowFilterOwnership, AMovedFilterKeepsItsObjectsUntilItGoes) {
    auto held = std::make_unique<ShadowFilter>(8);
    const GLuint texture = held->filteredCubeMap, framebuffer = held->framebuffers[1][5], program = held->program;
    ASSERT_TRUE(glIsTexture(texture) && glIsFramebuffer(framebuffer) && glIsProgram(program));
    {
        ShadowFilter moved(std::move(*held));
        held.reset();  // the moved-from filter frees nothing
        EXPECT_TRUE(glIsTexture(texture) && glIsFramebuffer(framebuffer) && glIsProgram(program));
        EXPECT_EQ(moved.filteredCubeMap, texture);
        EXPECT_TRUE(moved.linked);
    }
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_TRUE(drainGLErrors().empty());
}

// Run where its GLSL files are missing, the filter says so once and every
// frame after leaves a map that shadows nothing, without a GL error.
using ShadowFilterWithoutSources = GLTest;

TEST_F(ShadowFilterWithoutSources, ReportsAndShadowsNothing) {
    TempDir empty;
    ScopedWorkingDirectory inside(empty.path());
    testing::internal::CaptureStdout();
    ShadowFilter filter(kSize);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ"), std::string::npos);

    GLuint depthCubeMap = depthCubeMapOf([](int, int, int) { return 5.0f; });
    for (int frame = 0; frame < 2; ++frame)
        filter.run(depthCubeMap, kFarPlane);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteTextures(1, &depthCubeMap);
    EXPECT_TRUE(drainGLErrors().empty());
    for (int face = 0; face < 6; ++face) {
        const std::vector<float> values = filteredFace(filter, face);
        EXPECT_EQ(values[0], kFarPlane) << "face " << face;
        EXPECT_EQ(values[1], kFarPlane * kFarPlane) << "face " << face;
        EXPECT_EQ(values[values.size() - 2], kFarPlane) << "face " << face;
    }
}

}  // namespace
