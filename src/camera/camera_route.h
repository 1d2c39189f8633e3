#pragma once

#include <vector>

#include <glm/glm.hpp>

// The recorded flight through the village: 91 key positions and 87 key view
// directions. Runs of equal position keys hold the camera still while the
// direction keys pan the view.
std::vector<glm::vec3> cameraPositionKeys();
std::vector<glm::vec3> cameraDirectionKeys();
