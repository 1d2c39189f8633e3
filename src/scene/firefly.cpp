#include "lighting/light.h"
#include "objects/fog_drift.h"
#include "objects/object_kinds.h"

void Firefly::update(bool flag) {
    if (flag) {
        // The route has ended: the fog thickens a little more every step.
        fogThinning = false;
        fogThickening = false;
        fogDensity = static_cast<float>(static_cast<double>(fogDensity) + 0.001);
    }
    stepAlongPath();
    if (light)
        light->position = position;
    ++pathIndex;
}
