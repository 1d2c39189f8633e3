#pragma once

#include <glm/glm.hpp>

constexpr float kInitialFogDensity = 0.015f;

// Fog density drifts with the firefly: thinner east of x = -109.8, thicker
// west of it. One process-wide state, uploaded as "fogDensity"; one record,
// so that whatever keeps and restores a step copies it whole.
struct FogDrift {
    float density = kInitialFogDensity;
    bool thinning = false;
    bool thickening = false;
};
extern FogDrift fogDrift;

// The record's fields under the names the programs and steps use.
extern float& fogDensity;
extern bool& fogThinning;
extern bool& fogThickening;

// Sets the drift direction from p.x and moves the density one step of
// 0.0001 towards 0.0055 (thinning) or 0.01 (thickening), in double precision.
void updateFog(glm::vec3 p);

// Start-up values (for tests and tools).
void resetFogDrift();
