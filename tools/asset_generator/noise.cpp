/*
 * Hashes integer lattice points into repeatable pseudo-random values and blends them into smooth
 * noise. One bit mixer serves both the lattice hash and the sequential generator. Plain and tiled
 * noise share a single bilinear blend and differ only in the lattice lookup they pass it; the
 * fractal sums layer them at rising frequency and halving weight.
 */
#include "noise.h"

#include <cmath>

namespace {

uint32_t mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// % keeps the sign of v, so -1 with period 4 leaves -1, which is moved up to 3. period must be
// positive.
int wrap(int v, int period) {
    const int m = v % period;
    return m < 0 ? m + period : m;
}

template <typename Lattice>
float interpolate(float x, float y, Lattice lattice) {
    // Floor, because a bare cast would put -0.3 in cell 0 instead of cell -1 with fraction 0.7.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    const float a = lattice(ix, iy), b = lattice(ix + 1, iy);
    const float c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace

float hash2(int x, int y, uint32_t seed) {
    const uint32_t h = mix(static_cast<uint32_t>(x) * 0x9e3779b1u ^ mix(static_cast<uint32_t>(y) + seed * 0x85ebca6bu));
    // 24 bits fit a float exactly, so the result stays below 1; all 32 could round up to it.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float valueNoise(float x, float y, uint32_t seed) {
    return interpolate(x, y, [seed](int ix, int iy) { return hash2(ix, iy, seed); });
}

float tiledNoise(float x, float y, int period, uint32_t seed) {
    return interpolate(x, y, [seed, period](int ix, int iy) { return hash2(wrap(ix, period), wrap(iy, period), seed); });
}

float fbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(x, y, seed + static_cast<uint32_t>(o) * 131u);
        total += amplitude;
        // A slight rotation per octave hides the lattice's grid alignment.
        const float nx = 1.6f * x + 1.2f * y, ny = -1.2f * x + 1.6f * y;
        // The matrix scales by sqrt(1.6 * 1.6 + 1.2 * 1.2) = 2, doubling the frequency.
        x = nx;
        y = ny;
        amplitude *= 0.5f;
    }
    return sum / total;
}

float tiledFbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * tiledNoise(x, y, period, seed + static_cast<uint32_t>(o) * 131u);
        total += amplitude;
        x *= 2.0f;
        y *= 2.0f;
        // Grows with the coordinates, so each octave still repeats over the caller's original
        // period.
        period *= 2;
        amplitude *= 0.5f;
    }
    return sum / total;
}

float ridged(float x, float y, int octaves, uint32_t seed) {
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Folds the noise about its midpoint: 0.5 gives 1, while 0.25 and 0.75 both give 0.5.
        const float n = 1.0f - std::abs(2.0f * valueNoise(x, y, seed + static_cast<uint32_t>(o) * 977u) - 1.0f);
        sum += amplitude * n * n;
        total += amplitude;
        const float nx = 1.7f * x + 1.1f * y, ny = -1.1f * x + 1.7f * y;
        x = nx;
        y = ny;
        amplitude *= 0.5f;
    }
    return sum / total;
}

float Random::next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(mix(state_) >> 8) / 16777216.0f;
}
