/*
 * Keeps one process-wide fog density and nudges it on each update by the side of x = -109.8 the
 * point lies on.
 */
#include "objects/fog_drift.h"

FogDrift fogDrift;
float& fogDensity = fogDrift.density;
bool& fogThinning = fogDrift.thinning;
bool& fogThickening = fogDrift.thickening;

void updateFog(glm::vec3 p) {
    const double x = p.x;
    if (x > -109.8) {
        fogThinning = true;
        fogThickening = false;
    } else if (x <= -109.8) {  // a NaN x keeps both flags
        fogThinning = false;
        fogThickening = true;
    }
    if (fogThinning && static_cast<double>(fogDensity) > 0.0055)
        fogDensity = static_cast<float>(static_cast<double>(fogDensity) - 0.0001);
    // At the initial 0.015 thickening changes nothing, because the density is already above 0.01;
    // it has to thin first.
    if (fogThickening && static_cast<double>(fogDensity) < 0.01)
        fogDensity = static_cast<float>(static_cast<double>(fogDensity) + 0.0001);
}

void resetFogDrift() {
    // Assigns into the existing record, so the three references bound to its fields see the reset
    // values too.
    fogDrift = FogDrift{};
}
