#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "objects/bounding_box.h"

class Scene;

// Everything a fixed step writes, kept so that the scene can be put back to
// an earlier step without rebuilding it: the objects' placements and path
// positions with the box records their moves share, the lights the firefly
// carries, the main camera's route playback, the fog drift and the end latch.
// Drawing writes nothing here that a later frame reads, so a restored state
// draws the frame it drew when it was kept.
class SceneState {
public:
    // The state of `scene` and the process-wide records now.
    static SceneState capture(const Scene& scene);
    // Puts it back. The main camera's pose comes back only where a path drives
    // it: a camera without one (the free or still camera) stays where it is.
    void restore(Scene& scene) const;

private:
    struct ObjectState {
        glm::mat4 modelMatrix;
        glm::vec3 position;
        unsigned int pathIndex;
        WorldBox cullBox;
        BoundingBox box;
    };
    std::vector<ObjectState> objects_;
    std::vector<glm::vec3> lightPositions_;
    glm::vec3 cameraPosition_{0};
    glm::vec3 cameraFront_{0};
    uint32_t positionIndex_ = 0;
    uint32_t directionIndex_ = 0;
    float fogDensity_ = 0;
    bool fogThinning_ = false;
    bool fogThickening_ = false;
    bool endReached_ = false;
};
