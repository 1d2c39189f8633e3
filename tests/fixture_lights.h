#pragma once

#include <vector>

#include "lighting/light.h"

// The scene's two lights with their start values; the point light is the
// only entry of the list the objects are given.
struct FixtureLights {
    FixtureLights() = default;
    FixtureLights(const FixtureLights&) = delete;  // the list points into this record

    DirectionalLight directional{{0, 1, 3}, {-0.2f, -1.0f, -0.3f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, nullptr};
    PointLight point{{0, 0, 0}, {-0.2f, -1.0f, -0.3f}, {0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f},
                     nullptr};
    std::vector<PointLight*> points{&point};
};
