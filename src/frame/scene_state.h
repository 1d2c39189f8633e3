#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "camera/camera.h"
#include "lighting/light.h"
#include "objects/bounding_box.h"
#include "objects/fog_drift.h"
#include "objects/game_object.h"

class Scene;

// Everything a fixed step writes, kept so that the scene can be put back to
// an earlier step without rebuilding it. Each part is its owner's own record
// copied whole (an object's step state and the box record its moves share,
// each light, the main camera's route playback, the fog drift, the end
// latch), so a field added to one of them is kept and restored with no list
// here to extend. Drawing writes nothing here that a later frame reads, so a
// restored state draws the frame it drew when it was kept.
class SceneState {
public:
    // The state of `scene` and the process-wide records now.
    static SceneState capture(const Scene& scene);
    // Puts it back. The main camera's pose comes back only where a path drives
    // it: a camera without one (the free or still camera) stays where it is.
    void restore(Scene& scene) const;

private:
    struct ObjectState {
        ObjectStepState step;
        BoundingBox box;
    };
    // The main camera's pose as the route left it: the free camera shares
    // these fields, so they are not part of the route's record.
    struct RoutePose {
        glm::vec3 position{0};
        glm::vec3 front{0};
    };
    std::vector<ObjectState> objects_;
    std::vector<PointLight> lights_;
    RoutePlayback route_;
    RoutePose routePose_;
    FogDrift fog_;
    bool endReached_ = false;
};
