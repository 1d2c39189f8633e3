#pragma once

#include <glm/glm.hpp>

#include <vector>

class PointLight;
class Scene;

// Texels along each side of a face of the depth cube map.
constexpr int kShadowMapSize = 256;

// Depth cube map around the shadow-casting point light, rendered in one pass
// through a layered framebuffer attachment and a geometry shader.
class ShadowMap {
public:
    ShadowMap(Scene* scene, std::vector<PointLight*>* pointLights);

    // Creates the depth cube map and its depth-only framebuffer.
    void createBuffers();
    // Recomputes the six face views and light-space matrices around `lightPosition`.
    void update(glm::vec3 lightPosition);

    unsigned int depthCubeMap = 0;
    unsigned int framebuffer = 0;
    int width = kShadowMapSize;
    int height = kShadowMapSize;
    glm::mat4 projection;
    std::vector<glm::mat4> lightViews;
    std::vector<glm::mat4> lightSpaceMatrices;
    std::vector<glm::vec3> faceDirections;
    std::vector<glm::vec3> faceUps;
    std::vector<PointLight*>* pointLights;
    Scene* scene;
};

// The six light-space matrices of the current frame, in cube-face order;
// refreshed before every depth pass and handed to every depth upload.
extern std::vector<glm::mat4> shadowTransforms;

// Near and far planes of the shadow projection, shared with the uploads.
constexpr float kShadowNearPlane = 0.1f;
constexpr float kShadowFarPlane = 500.0f;
