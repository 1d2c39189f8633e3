#pragma once

#include <glm/glm.hpp>

class Camera;
class MainCamera;

// Steering the main camera by hand: the mouse turns it, held keys move it in
// the simulation's fixed steps, so its speed does not depend on the frame rate.

constexpr float kFreeCameraSpeed = 12.0f;            // world units per second
constexpr float kFreeCameraFastFactor = 4.0f;        // with Shift held
constexpr float kFreeCameraDegreesPerPixel = 0.1f;   // mouse turn rate
constexpr float kFreeCameraPitchLimit = 89.0f;       // short of straight up or down

// The movement keys held during one fixed step.
struct MoveKeys {
    bool forward = false, back = false;  // along the view
    bool left = false, right = false;    // sideways, level with the ground
    bool up = false, down = false;       // along world up
    bool fast = false;
};

// Puts the camera where its route starts, looking along the route's first
// direction, exactly as the flight's first step does. Yaw and pitch are
// derived from that direction so the first mouse move turns from it smoothly.
void placeAtRouteStart(MainCamera& camera);

// Turns by a mouse movement in screen pixels (x to the right, y downwards):
// right turns right, up looks up. Pitch stays within the limit.
void turnCamera(Camera& camera, float dx, float dy);

// How far one fixed step of `stepSeconds` carries the camera with these keys held.
glm::vec3 moveStep(const Camera& camera, const MoveKeys& keys, float stepSeconds);
