#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

// The main camera's far plane, fixed, not a field: the colour programs fog
// the scene out before it (CAMERA_FAR_PLANE).
inline constexpr float kMainFarPlane = 200.0f;

// Pose plus the last matrices handed out. Angles are in degrees.
class Camera {
public:
    explicit Camera(glm::vec3 position);
    virtual ~Camera() = default;

    // Returns the projection for this camera and keeps it in `projection`.
    virtual glm::mat4 projectionMatrix();
    // lookAt(position, position + front, up), kept in `view`.
    glm::mat4 viewMatrix();
    // Derives `front` from `yaw` and `pitch`.
    void updateVectors();
    // Points the camera at cube-map face 0-5 (+x, -x, +y, -y, +z, -z); other
    // values keep the angles and up vector and only refresh `front` and `view`.
    void setFace(int face);

    glm::vec3 position;
    glm::vec3 front{0};
    glm::vec3 up{0, 1, 0};
    float yaw = -90;
    float pitch = 0;
    glm::mat4 projection{1};
    glm::mat4 view{1};
};

// How far the main camera has played its route, advanced once per fixed
// step. One record, so that a kept step restores all of it.
struct RoutePlayback {
    uint32_t positionIndex = 0;
    uint32_t directionIndex = 0;
};

// The viewer's camera: carries the recorded route and projects with the
// aspect ratio of the framebuffer it is handed (followFramebuffer), or of the
// configured WINDOW_WIDTH x WINDOW_HEIGHT until one is handed.
class MainCamera : public Camera, public RoutePlayback {
public:
    MainCamera();
    glm::mat4 projectionMatrix() override;
    // Projects with width / height from the next call on; a size without
    // pixels goes back to the configured aspect.
    void followFramebuffer(int width, int height);

    std::vector<glm::vec3> positionKeys, positionPath;
    std::vector<glm::vec3> directionKeys, directionPath;
    float fov = 50;
    float framebufferAspect = 0;  // 0: none handed, the configured aspect
};

// Square 90-degree camera for rendering the faces of a cube map.
class CubeMapCamera : public Camera {
public:
    explicit CubeMapCamera(glm::vec3 position);
    glm::mat4 projectionMatrix() override;

    float nearPlane = 0.1f, farPlane = 1000, fov = 90, aspect = 1;
};

// Built during static initialisation, before main runs.
extern MainCamera mainCamera;

// Puts mainCamera back to its constructed state (tests and tools).
void resetMainCamera();
