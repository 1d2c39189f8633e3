#pragma once

#include <glm/glm.hpp>

// World-space axis-aligned box used to cull an object's draws. Starts empty
// (min above max); copies of an object share one box.
struct BoundingBox {
    glm::vec3 min{1.0f, 1.0f, 1.0f};
    glm::vec3 max{-1.0f, -1.0f, -1.0f};
    glm::vec3 modelMax{0.0f};
    glm::vec3 modelMin{0.0f};
    unsigned int program = 0;  // outline program; nothing draws the box

    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    // Grows the box to contain p (an empty box becomes the point p).
    void extend(glm::vec3 p);
};
