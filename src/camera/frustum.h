#pragma once

#include <glm/glm.hpp>

class Camera;

// a*x + b*y + c*z + d is the signed distance of (x, y, z) once (a, b, c) is
// normalised; zero or positive on the inner side.
struct Plane {
    float a, b, c, d;
};

// The camera's view volume, used to skip objects whose box lies wholly outside.
class Frustum {
public:
    // Order: 0 right, 1 left, 2 bottom, 3 top, 4 far, 5 near.
    Plane planes[6]{};
    bool hasPlanes = false;

    // Recomputes the six planes from the camera's current projection and view
    // (which also refreshes the camera's own matrices). Allocates nothing.
    const Plane* updateFromCamera(Camera& camera);
    // The cube of half-size `reach` around `centre`: all that the six faces
    // of a cube map rendered from `centre` see up to a far plane of `reach`.
    // Slots 0-5 hold the +x, -x, +y, -y, +z and -z faces.
    const Plane* updateAroundPoint(const glm::vec3& centre, float reach);

    // False when all eight corners of the box lie outside one plane.
    // Conservative near the volume's edges; true for every box until the
    // first update.
    bool isBoxVisible(const glm::vec3& min, const glm::vec3& max) const;
};
