// The path lengths, the exact hit of the route's end point and the fog
// timeline all depend on this arithmetic rounding exactly as written: every
// product and sum in 32-bit float, in source order. Fused multiply-adds would
// change the last bits, so contraction is off for this file.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include "camera/path_interpolation.h"

#include <iostream>

namespace {

// Ordered as the sum below uses them: P1, P0, P2, P3.
struct SplineWeights {
    float w1, w0, w2, w3;
};

SplineWeights catmullRomWeights(float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    SplineWeights w;
    w.w0 = (2.0f * t2 - t3 - t) * 0.5f;
    w.w1 = (3.0f * t3 - 5.0f * t2 + 2.0f) * 0.5f;
    w.w2 = (4.0f * t2 - 3.0f * t3 + t) * 0.5f;
    w.w3 = (t3 - t2) * 0.5f;
    return w;
}

float blend(float p0, float p1, float p2, float p3, const SplineWeights& w) {
    return p1 * w.w1 + p0 * w.w0 + p2 * w.w2 + p3 * w.w3;
}

// A step that is not positive, or too small to move t past 1 in float, would
// never end a segment.
bool advancesAlongSegment(float step) {
    return step > 0.0f && 1.0f + step > 1.0f;
}

}  // namespace

std::vector<glm::vec3> interpolatePathQuietly(const std::vector<glm::vec3>& keys, float step) {
    std::vector<glm::vec3> path;
    if (keys.size() >= 4 && advancesAlongSegment(step)) {
        for (std::size_t i = 2; i + 1 < keys.size(); ++i) {
            const glm::vec3& p0 = keys[i - 2];
            const glm::vec3& p1 = keys[i - 1];
            const glm::vec3& p2 = keys[i];
            const glm::vec3& p3 = keys[i + 1];
            // The limit is widened from the float step, so with 0.025 the 42nd
            // sample (t = 1.0249996) still falls below it.
            const double limit = static_cast<double>(step) + 1.0;
            float t = 0.0f;
            do {
                const SplineWeights w = catmullRomWeights(t);
                path.emplace_back(blend(p0.x, p1.x, p2.x, p3.x, w), blend(p0.y, p1.y, p2.y, p3.y, w),
                                  blend(p0.z, p1.z, p2.z, p3.z, w));
                t += step;
            } while (static_cast<double>(t) < limit);
        }
    }
    return path;
}

std::vector<glm::vec3> interpolatePath(std::vector<glm::vec3> keys, float step) {
    std::vector<glm::vec3> path = interpolatePathQuietly(keys, step);
    std::cout << "interpList: " << path.size() << std::endl;
    return path;
}
