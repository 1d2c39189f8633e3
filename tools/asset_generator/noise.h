#pragma once

#include <cstdint>

// Deterministic value noise: the same seed gives the same village on every
// machine (integer hashing only, no library random engines).
float hash2(int x, int y, uint32_t seed);          // in [0, 1)
float valueNoise(float x, float y, uint32_t seed);  // smooth, in [0, 1)
// Noise that repeats every `period` units on both axes, for tiling textures.
float tiledNoise(float x, float y, int period, uint32_t seed);
// Fractal sums, normalised to about [0, 1).
float fbm(float x, float y, int octaves, uint32_t seed);
float tiledFbm(float x, float y, int period, int octaves, uint32_t seed);
// Sharp crests: 1 on the ridges, towards 0 in between.
float ridged(float x, float y, int octaves, uint32_t seed);

// Small counter-based generator for scattering things (planks, stones, leaves).
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1013904223u) {}
    float next();                        // in [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t state_;
};
