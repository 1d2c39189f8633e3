#include "camera/free_camera.h"

#include <algorithm>
#include <cmath>

#include "camera/camera.h"

namespace {

constexpr float kRadiansToDegrees = 57.29578f;

}  // namespace

void placeAtRouteStart(MainCamera& camera) {
    // The spline passes exactly through its second key at its first sample.
    if (camera.positionKeys.size() > 1)
        camera.position = camera.positionKeys[1];
    if (camera.directionKeys.size() > 1) {
        const glm::vec3 direction = camera.directionKeys[1];
        camera.front = direction;  // as the flight uses it, not normalised
        const float length = glm::length(direction);
        if (length > 0) {
            camera.yaw = std::atan2(direction.z, direction.x) * kRadiansToDegrees;
            camera.pitch = std::clamp(std::asin(direction.y / length) * kRadiansToDegrees,
                                      -kFreeCameraPitchLimit, kFreeCameraPitchLimit);
        }
    }
}

void turnCamera(Camera& camera, float dx, float dy) {
    if (dx == 0 && dy == 0)
        return;  // keeps `front` exactly as it is until the mouse moves
    camera.yaw = std::fmod(camera.yaw + dx * kFreeCameraDegreesPerPixel, 360.0f);
    camera.pitch = std::clamp(camera.pitch - dy * kFreeCameraDegreesPerPixel, -kFreeCameraPitchLimit,
                              kFreeCameraPitchLimit);
    camera.updateVectors();
}

glm::vec3 moveStep(const Camera& camera, const MoveKeys& keys, float stepSeconds) {
    const glm::vec3 worldUp(0, 1, 0);
    const float frontLength = glm::length(camera.front);
    const glm::vec3 forward = frontLength > 0 ? camera.front / frontLength : glm::vec3(0);
    // Sideways from the heading, which stays defined when looking straight down.
    const float yaw = camera.yaw / kRadiansToDegrees;
    const glm::vec3 right(-std::sin(yaw), 0, std::cos(yaw));
    glm::vec3 direction(0);
    direction += forward * static_cast<float>(keys.forward - keys.back);
    direction += right * static_cast<float>(keys.right - keys.left);
    direction += worldUp * static_cast<float>(keys.up - keys.down);
    if (glm::length(direction) == 0)
        return glm::vec3(0);
    // Diagonals are no faster than straight moves.
    const float speed = kFreeCameraSpeed * (keys.fast ? kFreeCameraFastFactor : 1.0f);
    return glm::normalize(direction) * speed * stepSeconds;
}
