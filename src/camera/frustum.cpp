/*
 * Describes a view volume as six inward-facing planes and tests boxes against them. The planes
 * come either from a camera's matrices or from a cube around a point; both updates overwrite the
 * same array and return a pointer into this object, so the latest update decides what isBoxVisible
 * tests and what earlier pointers show.
 */
#include "camera/frustum.h"

#include <cmath>

#include "camera/camera.h"

namespace {

// Row r of a column-major matrix.
glm::vec4 row(const glm::mat4& m, int r) {
    return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
}

Plane normalisedPlane(const glm::vec4& p) {
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return Plane{p.x / length, p.y / length, p.z / length, p.w / length};
}

float signedDistance(const Plane& plane, float x, float y, float z) {
    return plane.a * x + plane.b * y + plane.c * z + plane.d;
}

}  // namespace

const Plane* Frustum::updateFromCamera(Camera& camera) {
    const glm::mat4 clip = camera.projectionMatrix() * camera.viewMatrix();
    const glm::vec4 r0 = row(clip, 0), r1 = row(clip, 1), r2 = row(clip, 2), r3 = row(clip, 3);
    // A point is inside when -w <= x, y, z <= w in clip space. For the right side that is w - x >=
    // 0, hence row 3 minus row 0.
    planes[0] = normalisedPlane(r3 - r0);  // right
    planes[1] = normalisedPlane(r3 + r0);  // left
    planes[2] = normalisedPlane(r3 + r1);  // bottom
    planes[3] = normalisedPlane(r3 - r1);  // top
    planes[4] = normalisedPlane(r3 - r2);  // far
    planes[5] = normalisedPlane(r3 + r2);  // near
    hasPlanes = true;
    return planes;
}

const Plane* Frustum::updateAroundPoint(const glm::vec3& centre, float reach) {
    // With centre.x 10 and reach 5, this plane gives 15 - x >= 0 and the next x - 5 >= 0, so x
    // lies between 5 and 15.
    planes[0] = {-1, 0, 0, centre.x + reach};
    planes[1] = {1, 0, 0, reach - centre.x};
    planes[2] = {0, -1, 0, centre.y + reach};
    planes[3] = {0, 1, 0, reach - centre.y};
    planes[4] = {0, 0, -1, centre.z + reach};
    planes[5] = {0, 0, 1, reach - centre.z};
    hasPlanes = true;
    return planes;
}

bool Frustum::isBoxVisible(const glm::vec3& min, const glm::vec3& max) const {
    if (!hasPlanes) return true;
    const float xs[2] = {min.x, max.x}, ys[2] = {min.y, max.y}, zs[2] = {min.z, max.z};
    for (const Plane& plane : planes) {
        bool someCornerInside = false;
        // The bits of `corner` pick min or max for x, y and z: corner 5 (binary 101) is max.x,
        // min.y, max.z.
        for (int corner = 0; corner < 8 && !someCornerInside; ++corner) {
            // A NaN distance counts as outside, like a negative one.
            someCornerInside = signedDistance(plane, xs[corner & 1], ys[(corner >> 1) & 1], zs[corner >> 2]) >= 0.0f;
        }
        if (!someCornerInside) return false;
    }
    return true;
}
