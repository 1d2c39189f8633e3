#pragma once

#include <vector>

#include "objects/bounding_box.h"

class Camera;

// World boxes outlined in the boundingBox program's flat colour, over
// whatever the framebuffer holds and in front of it.
class BoundingBoxView {
public:
    BoundingBoxView();

    // `program` is an object's outline program (BoundingBox::program).
    void draw(const std::vector<WorldBox>& boxes, Camera& camera, unsigned int program) const;

private:
    unsigned int vertexArray_ = 0;
    unsigned int vertexBuffer_ = 0;
};
