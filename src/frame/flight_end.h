#pragma once

#include <glm/glm.hpp>

#include <vector>

// Highest fixed step the tools and the timeline reach; frame files carry five digits.
constexpr int kMaxStep = 99999;
// The fog fade starts in the step that puts the camera on the route's end;
// this many steps later the scene has faded out (3571 + 329 = 3900 by default).
constexpr int kStepsAfterFadeStart = 329;

// Last step of the whole flight: the fade start found on the camera's
// position path (for a recorded route: the step taking its last pose), plus
// the fade. An empty path (no automatic movement) has only step 0.
int defaultLastStep(const std::vector<glm::vec3>& positionPath, bool recordedRoute = false);

// Latched true in the first fixed step that puts the camera on the route's end
// point (for a recorded route: that takes its last pose).
extern bool endReached;

// The route's end point; standing on it exactly starts the fade into fog.
constexpr float kRouteEndX = 85.13f;
constexpr float kRouteEndY = 6.57f;
constexpr float kRouteEndZ = 84.27f;
