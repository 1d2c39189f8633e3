/*
 * Grows model-space extents point by point and turns them into world-space boxes for culling.
 */
#include "objects/bounding_box.h"

void BoundingBox::extend(glm::vec3 p) {
    if (isEmpty()) {
        min = max = modelMin = modelMax = p;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
    modelMin = min;
    modelMax = max;
}

WorldBox worldBox(const glm::mat4& transform, const glm::vec3& min, const glm::vec3& max) {
    WorldBox box;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the corner number pick max over min for x, y and z: corner 5 is
        // (max.x, min.y, max.z).
        const glm::vec4 point(corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z,
                              1.0f);
        const glm::vec3 moved(transform * point);
        // Corner 0 replaces the zero defaults, which would otherwise pull the world origin into
        // the box.
        box.min = corner == 0 ? moved : glm::min(box.min, moved);
        box.max = corner == 0 ? moved : glm::max(box.max, moved);
    }
    return box;
}
