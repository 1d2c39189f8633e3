/*
 * Creates a depth cube map with a framebuffer for it, and computes one view and one light-space
 * matrix per cube face around a light. The constructor makes GL calls, so a context must be
 * current by then; update() is pure matrix work and can be repeated whenever the light moves.
 */
#include "lighting/shadow_map.h"

#include <glad/gl.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "gpu/cube_map.h"
#include "gpu/object_label.h"

// update() fills the member lightSpaceMatrices, not this list.
std::vector<glm::mat4> shadowTransforms;

ShadowMap::ShadowMap(Scene* scene, std::vector<PointLight*>* pointLights)
    : projection(glm::perspective(glm::half_pi<float>(), 1.0f, kShadowNearPlane, kShadowFarPlane)),
      faceDirections{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
      faceUps{{0, -1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}},
      pointLights(pointLights), scene(scene) {
    createBuffers();
}

void ShadowMap::createBuffers() {
    // Width and height are equal: cube faces are square.
    depthCubeMap =
        createCubeMap(width, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, GL_LINEAR, "shadow depth");

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    labelObject(GL_FRAMEBUFFER, framebuffer, "shadow depth");
    // Attaches all six faces as layers; glFramebufferTexture2D would attach just one.
    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depthCubeMap, 0);
    // There is no colour attachment to draw to or read from.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowMap::update(glm::vec3 lightPosition) {
    lightViews.clear();
    lightSpaceMatrices.clear();
    for (size_t face = 0; face < 6; ++face) {
        // The up vector must not be parallel to the view direction, so the two y faces use z
        // instead.
        const glm::mat4 view = glm::lookAt(lightPosition, lightPosition + faceDirections[face], faceUps[face]);
        lightViews.push_back(view);
        lightSpaceMatrices.push_back(projection * view);
    }
}
