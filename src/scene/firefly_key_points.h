#pragma once

#include <vector>

#include <glm/glm.hpp>

// The firefly's route: 73 key points, expanded with the camera's spline and
// step. Runs of equal points make it slow down and linger.
extern const std::vector<glm::vec3> fireflyKeyPoints;
