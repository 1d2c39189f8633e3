#include "lighting/shadow_filter.h"

#include <glad/gl.h>

#include <string>
#include <utility>

#include "gpu/cube_map.h"
#include "gpu/object_label.h"
#include "gpu/linked_program.h"
#include "gpu/shader.h"
#include "gpu/uniform_locations.h"

namespace {

// Distance to the light and its square, per texel.
unsigned int createFloatCubeMap(int size, GLint filter, const char* role) {
    return createCubeMap(size, GL_RG32F, GL_RG, GL_FLOAT, filter, role);
}

void createFaceFramebuffers(unsigned int cubeMap, unsigned int (&framebuffers)[6], const std::string& role) {
    static const char* const kFaces[6] = {"+x", "-x", "+y", "-y", "+z", "-z"};
    glGenFramebuffers(6, framebuffers);
    for (int face = 0; face < 6; ++face) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[face]);
        labelObject(GL_FRAMEBUFFER, framebuffers[face], role + " " + kFaces[face]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, cubeMap, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

ShadowFilter::ShadowFilter(int size) : size(size) {
    // The blur reads only texel centres of the depth map; the lit pass reads
    // the result between texels, so only the result filters linearly.
    blurredAcross = createFloatCubeMap(size, GL_NEAREST, "shadow moments, blurred across");
    filteredCubeMap = createFloatCubeMap(size, GL_LINEAR, "shadow moments, filtered");
    createFaceFramebuffers(blurredAcross, framebuffers[0], "shadow filter: across");
    createFaceFramebuffers(filteredCubeMap, framebuffers[1], "shadow filter: along");
    program = Shader("Shader/ShadowFilter.vs", "Shader/ShadowFilter.fs").programId;
    labelObject(GL_PROGRAM, program, "shadow filter");
    linked = isLinkedProgram(program);
    glGenVertexArrays(1, &vertexArray);
    labelObject(GL_VERTEX_ARRAY, vertexArray, "shadow filter: no attributes");
}

// Zero names are skipped by every glDelete*, so a filter that holds none
// (moved into an empty one) frees nothing.
ShadowFilter::~ShadowFilter() {
    glDeleteFramebuffers(12, &framebuffers[0][0]);
    const unsigned int textures[2] = {filteredCubeMap, blurredAcross};
    glDeleteTextures(2, textures);
    glDeleteVertexArrays(1, &vertexArray);
    if (program != 0)
        deleteProgram(program);
}

// The names change hands both ways: what this filter held is released when
// the moved-from one goes.
ShadowFilter::ShadowFilter(ShadowFilter&& other) noexcept : size(other.size) { *this = std::move(other); }

ShadowFilter& ShadowFilter::operator=(ShadowFilter&& other) noexcept {
    std::swap(filteredCubeMap, other.filteredCubeMap);
    std::swap(blurredAcross, other.blurredAcross);
    std::swap(program, other.program);
    std::swap(linked, other.linked);
    std::swap(vertexArray, other.vertexArray);
    std::swap(framebuffers, other.framebuffers);
    std::swap(size, other.size);
    return *this;
}

void ShadowFilter::run(unsigned int depthCubeMap, float farPlane) const {
    if (!linked) {
        // The Shader record has reported why; without a filter every face
        // holds what an empty far field gives, so nothing is shadowed.
        const GLfloat emptyField[4] = {farPlane, farPlane * farPlane, 0.0f, 0.0f};
        for (unsigned int framebuffer : framebuffers[1]) {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glClearBufferfv(GL_COLOR, 0, emptyField);
        }
        return;
    }
    const float texel = 2.0f / static_cast<float>(size);
    const struct {
        unsigned int source;
        float sourceScale;
        float stepS, stepT;
    } passes[2] = {{depthCubeMap, farPlane, texel, 0.0f}, {blurredAcross, 0.0f, 0.0f, texel}};

    // The blur reads texel centres only, where filtering across a face's edge
    // cannot change what it reads; llvmpipe's seamless path cost this pass
    // a third more all the same. The lit pass filters the result seamlessly.
    glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glUseProgram(program);
    const GLint faceLocation = uniformLocation(program, "face");
    const GLint stepLocation = uniformLocation(program, "stepAcross");
    const GLint scaleLocation = uniformLocation(program, "sourceScale");
    glBindVertexArray(vertexArray);
    glViewport(0, 0, size, size);
    glActiveTexture(GL_TEXTURE0);
    for (int pass = 0; pass < 2; ++pass) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, passes[pass].source);
        glUniform2f(stepLocation, passes[pass].stepS, passes[pass].stepT);
        glUniform1f(scaleLocation, passes[pass].sourceScale);
        for (int face = 0; face < 6; ++face) {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[pass][face]);
            glUniform1i(faceLocation, face);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
}

void ShadowFilter::bindForLitPass() const {
    glActiveTexture(GL_TEXTURE0 + kFilteredShadowTextureUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, filteredCubeMap);
    glActiveTexture(GL_TEXTURE0);
}
