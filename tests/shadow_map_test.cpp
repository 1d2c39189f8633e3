// The omnidirectional shadow map: its GL objects and its six face matrices.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "gl_test.h"
#include "lighting/shadow_map.h"

namespace {

// Compares each component with an absolute tolerance. Failures are reported at these lines and not
// at the caller's, which is why the loop over the faces adds a trace with its index.
void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

using ShadowMapTest = GLTest;

TEST_F(ShadowMapTest, ProjectionIsANinetyDegreeSquareFrustumFromNearToFar) {
    ShadowMap map(nullptr, nullptr);
    // glm stores matrices by column, so each inner brace is a column. With 90 degrees and a square
    // aspect the x and y scales are 1; near 0.1 and far 500 give about -1.0004 and -0.20004 in the
    // third row.
    const float expected[4][4] = {
        {1, 0, 0, 0},
        {0, 1, 0, 0},
        {0, 0, -(500.0f + 0.1f) / (500.0f - 0.1f), -1},
        {0, 0, -(2 * 500.0f * 0.1f) / (500.0f - 0.1f), 0},
    };
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(map.projection[column][row], expected[column][row], 1e-6f) << column << "," << row;
    EXPECT_EQ(map.width, 256);
    EXPECT_EQ(map.height, 256);
    // The face matrices depend on the light's position, so there are none before the first
    // `update`.
    EXPECT_TRUE(map.lightSpaceMatrices.empty());
}

TEST_F(ShadowMapTest, EachFaceLooksAlongItsAxisWithItsUpVector) {
    struct Face {
        glm::vec3 direction, up;
    };
    // In the order of GL's cube map faces, +X, -X, +Y, -Y, +Z, -Z, so the index is also the face's
    // offset from `GL_TEXTURE_CUBE_MAP_POSITIVE_X`. The two Y faces take their up vector along Z,
    // as one along Y would be parallel to the view.
    const Face faces[6] = {
        {{1, 0, 0}, {0, -1, 0}}, {{-1, 0, 0}, {0, -1, 0}}, {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {0, -1, 0}}, {{0, 0, -1}, {0, -1, 0}},
    };
    ShadowMap map(nullptr, nullptr);
    // Away from the origin, so a view that left out the light's position would fail.
    const glm::vec3 light(3.0f, -2.0f, 7.5f);
    map.update(light);
    // Fatal, because the loop below indexes both vectors up to 5.
    ASSERT_EQ(map.lightViews.size(), 6u);
    ASSERT_EQ(map.lightSpaceMatrices.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const glm::mat4& view = map.lightViews[i];
        // One unit along the face axis lies straight ahead, the up vector points up on screen.
        expectVecNear(glm::vec3(view * glm::vec4(light + faces[i].direction, 1.0f)), {0, 0, -1});
        // With w = 0 the vector is a direction and the view's translation drops out.
        expectVecNear(glm::vec3(view * glm::vec4(faces[i].up, 0.0f)), {0, 1, 0});
        EXPECT_EQ(map.lightSpaceMatrices[i], map.projection * view);
        // 500 units out along the axis is on the far plane; 600 beyond it.
        const glm::vec4 atFar = map.lightSpaceMatrices[i] * glm::vec4(light + 500.0f * faces[i].direction, 1.0f);
        // At distance d along the axis the depth is about 1.0004 - 0.20004 / d, which gives 1 at d
        // = 500.
        EXPECT_NEAR(atFar.z / atFar.w, 1.0f, 1e-4f);
        const glm::vec4 beyond = map.lightSpaceMatrices[i] * glm::vec4(light + 600.0f * faces[i].direction, 1.0f);
        // The same formula gives only about 1.00007 at d = 600, so this is a strict comparison: a
        // tolerance like the one above would hide the difference.
        EXPECT_GT(beyond.z / beyond.w, 1.0f);
    }
}

TEST_F(ShadowMapTest, FaceZeroSeesTheUnitXPointOnItsAxisAndAnUpdateReplacesTheMatrices) {
    ShadowMap map(nullptr, nullptr);
    map.update({0, 0, 0});
    expectVecNear(glm::vec3(map.lightViews[0] * glm::vec4(1, 0, 0, 1)), {0, 0, -1});

    const glm::vec3 moved(10, 20, 30);
    map.update(moved);
    // A second `update` that appended instead of replacing would leave 12 matrices here.
    ASSERT_EQ(map.lightViews.size(), 6u);
    ASSERT_EQ(map.lightSpaceMatrices.size(), 6u);
    EXPECT_EQ(map.lightViews[0], glm::lookAt(moved, moved + glm::vec3(1, 0, 0), glm::vec3(0, -1, 0)));
}

TEST_F(ShadowMapTest, CreatesALayeredDepthCubeMapWithoutColourBuffers) {
    ShadowMap map(nullptr, nullptr);
    ASSERT_NE(map.depthCubeMap, 0u);
    ASSERT_NE(map.framebuffer, 0u);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Has to be read before the test binds a framebuffer itself: it checks that construction
    // leaves the default one bound.
    EXPECT_EQ(bound, 0);

    glBindTexture(GL_TEXTURE_CUBE_MAP, map.depthCubeMap);
    for (int face = 0; face < 6; ++face) {
        GLint format = 0, width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(format, GL_DEPTH_COMPONENT32F) << face;
        EXPECT_EQ(width, 256) << face;
        EXPECT_EQ(height, 256) << face;
    }
    // With a linear minifying filter level 0 is enough for a complete texture. Compare mode
    // `GL_NONE` makes a lookup return the stored depth instead of the result of a comparison.
    const std::pair<GLenum, GLint> parameters[] = {
        {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}, {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
        {GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE}, {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
        {GL_TEXTURE_MIN_FILTER, GL_LINEAR},    {GL_TEXTURE_COMPARE_MODE, GL_NONE},
    };
    for (const auto& [name, expected] : parameters) {
        GLint value = -1;
        glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, name, &value);
        EXPECT_EQ(value, expected) << std::hex << name;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
    // Starting at -1 matters because `GL_NONE` is 0: a query that wrote nothing would otherwise
    // pass. The draw and read buffers belong to the bound framebuffer, so they are read before it
    // is unbound.
    GLint drawBuffer = -1, readBuffer = -1, layered = -1, attached = -1;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_LAYERED, &layered);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(drawBuffer, GL_NONE);
    EXPECT_EQ(readBuffer, GL_NONE);
    // Layered means that the whole cube map is attached and not a single face, which lets a
    // geometry shader choose the face through `gl_Layer`.
    EXPECT_EQ(layered, GL_TRUE);
    EXPECT_EQ(static_cast<GLuint>(attached), map.depthCubeMap);
    EXPECT_TRUE(drainGLErrors().empty());
}

}  // namespace
