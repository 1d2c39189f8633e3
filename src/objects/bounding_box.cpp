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
