#include "camera/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/config.h"
#include "camera/camera_route.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The main camera's near plane is fixed, not a field.
constexpr float kMainNearPlane = 0.01f;

struct FacePose {
    float yaw, pitch;
    glm::vec3 up;
};

// Indexed by the offset from GL_TEXTURE_CUBE_MAP_POSITIVE_X.
const FacePose kCubeFaces[6] = {
    {0, 0, {0, -1, 0}},     // +x
    {180, 0, {0, -1, 0}},   // -x
    {180, 90, {0, 0, 1}},   // +y
    {180, -90, {0, 0, -1}}, // -y
    {90, 0, {0, -1, 0}},    // +z
    {-90, 0, {0, -1, 0}},   // -z
};

}  // namespace

MainCamera mainCamera;

Camera::Camera(glm::vec3 position) : position(position) {}

glm::mat4 Camera::projectionMatrix() {
    return projection;
}

glm::mat4 Camera::viewMatrix() {
    view = glm::lookAt(position, position + front, up);
    return view;
}

void Camera::updateVectors() {
    const float y = yaw * kDegreesToRadians;
    const float p = pitch * kDegreesToRadians;
    const glm::vec3 d(std::cos(y) * std::cos(p), std::sin(p), std::sin(y) * std::cos(p));
    front = d / glm::length(d);
}

void Camera::setFace(int face) {
    if (face >= 0 && face < 6) {
        yaw = kCubeFaces[face].yaw;
        pitch = kCubeFaces[face].pitch;
        up = kCubeFaces[face].up;
    }
    updateVectors();
    viewMatrix();
}

MainCamera::MainCamera()
    : Camera(glm::vec3(0, 10, 0)), positionKeys(cameraPositionKeys()), directionKeys(cameraDirectionKeys()) {
    updateVectors();
}

glm::mat4 MainCamera::projectionMatrix() {
    // Read on every call so a resized window applies at the next draw.
    const float aspect = framebufferAspect > 0
                             ? framebufferAspect
                             : static_cast<float>(WINDOW_WIDTH) / static_cast<float>(WINDOW_HEIGHT);
    projection = glm::perspective(fov * kDegreesToRadians, aspect, kMainNearPlane, kMainFarPlane);
    return projection;
}

void MainCamera::followFramebuffer(int width, int height) {
    // A framebuffer without pixels (minimised) is not drawn to; the
    // configured shape keeps the matrix finite meanwhile.
    framebufferAspect =
        width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
}

CubeMapCamera::CubeMapCamera(glm::vec3 position) : Camera(position) {}

glm::mat4 CubeMapCamera::projectionMatrix() {
    projection = glm::perspective(fov * kDegreesToRadians, aspect, nearPlane, farPlane);
    return projection;
}

void resetMainCamera() {
    mainCamera = MainCamera();
}
