#pragma once

#include <glad/gl.h>
#include <glm/glm.hpp>

#include <vector>

class Scene;

// A colour cube map of the scene seen from one point, rendered once at
// start-up with the basic program and kept for the whole run.
class EnvironmentCapture {
public:
    EnvironmentCapture(int size, glm::vec3 position, Scene* scene);

    int size;
    glm::vec3 position;
    Scene* scene;
    unsigned int cubeMap = 0;
    unsigned int framebuffer = 0;  // deleted once the faces are drawn
    unsigned int depthBuffer = 0;  // deleted once the faces are drawn
};

// Edge length of each captured cube face in pixels.
constexpr int kEnvironmentMapSize = 256;

// Captures a cube map for every environment-mapped object, in list order,
// then points the scene's camera back at the main camera.
std::vector<EnvironmentCapture> captureEnvironmentMaps(Scene& scene);

// Draws each environment-mapped object with its capture, face culling on.
void drawEnvironmentObjects(Scene& scene, const std::vector<EnvironmentCapture>& captures);

// Draws each environment-mapped object with its lit-pass program, lit like
// the objects around it (no reflection), face culling on.
void drawEnvironmentObjectsLit(Scene& scene);

// Prints the line naming an incomplete framebuffer status, for the three
// statuses that have one; prints nothing for any other.
void reportFramebufferStatus(GLenum status);
