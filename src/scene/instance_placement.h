#pragma once

#include <glm/glm.hpp>

#include <vector>

// One rotation of a placement: an angle in degrees about an axis.
struct PlacementRotation {
    float angleDegrees;
    glm::vec3 axis;
};

// One drawn instance of an object: translate, rotate in the listed order,
// then scale uniformly. `inverseScale` undoes the scale after the draw.
struct InstancePlacement {
    glm::vec3 translation;
    std::vector<PlacementRotation> rotations;
    float scale;
    float inverseScale;
};

extern const std::vector<InstancePlacement> shield1Placements;
extern const std::vector<InstancePlacement> shield23Placements;
extern const std::vector<InstancePlacement> shield4Placements;
extern const std::vector<InstancePlacement> treePlacements;
extern const std::vector<InstancePlacement> pinePlacements;
