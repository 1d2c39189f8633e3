#pragma once

#include <glm/glm.hpp>

// An object's extents as grown from its model. `modelMin`/`modelMax` are the
// model's bounds in its own coordinates; the cull box is made from them (see
// worldBox). `min`/`max` start empty (min above max) and follow translate and
// the y factor of scale; nothing culls by them any more. Copies of an object
// share one record.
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

// An axis-aligned box in world space.
struct WorldBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// The smallest axis-aligned box holding all eight corners of the box
// (min, max) carried through `transform`: whatever the rotation or scale,
// every point of the transformed box lies inside it.
WorldBox worldBox(const glm::mat4& transform, const glm::vec3& min, const glm::vec3& max);
