#pragma once

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

// Triangle soup with per-vertex normals and one UV set; faces are
// counter-clockwise seen from the side the normals point to.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<unsigned int> indices;

    unsigned int addVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);
    void addTriangle(unsigned int a, unsigned int b, unsigned int c);
    void addQuad(unsigned int a, unsigned int b, unsigned int c, unsigned int d);  // a-b-c-d counter-clockwise
    size_t triangleCount() const { return indices.size() / 3; }

    // Appends another mesh moved by `transform` (normals by its inverse transpose).
    void append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
    void transform(const glm::mat4& transform);
    // Multiplies every UV, for tiling a texture over a larger part.
    void scaleUVs(const glm::vec2& factor, const glm::vec2& offset = glm::vec2(0.0f));
};

// Transform helpers that read like a placement: translate * rotate * scale.
glm::mat4 translation(const glm::vec3& t);
glm::mat4 rotationDegrees(float degrees, const glm::vec3& axis);
glm::mat4 scaling(const glm::vec3& s);
// Maps +y onto `direction` and puts the origin at `base`: for limbs, bones and branches.
glm::mat4 alongSegment(const glm::vec3& base, const glm::vec3& tip);

// Axis-aligned box with UVs tiled at `uvPerUnit` texture repeats per model unit.
MeshData box(const glm::vec3& minCorner, const glm::vec3& maxCorner, float uvPerUnit = 1.0f);
// The box without its face towards `openSide` (an axis, e.g. +z): for a face
// of another material laid exactly in its place. A face laid just in front
// of a closed box instead would leave the depth test a near tie, which depth
// buffers of equal precision can still decide differently.
MeshData openBox(const glm::vec3& minCorner, const glm::vec3& maxCorner, const glm::vec3& openSide,
                 float uvPerUnit = 1.0f);

// Profile (radius, height) pairs turned about +y; u runs around, v follows
// the profile's length. Closes with flat caps where a radius at an end is > 0
// and `caps` is set.
MeshData lathe(const std::vector<glm::vec2>& profile, int segments, bool caps = true,
               float uRepeats = 1.0f, float vPerUnit = 1.0f);

// Cylinder or cone frustum along +y from y = 0 to `height`.
MeshData cylinder(float radiusBottom, float radiusTop, float height, int segments, bool caps = true,
                  float uRepeats = 1.0f, float vPerUnit = 1.0f);

MeshData uvSphere(float radius, int segments, int rings);
// Ellipsoid: a sphere scaled per axis, with correct normals.
MeshData ellipsoid(const glm::vec3& radii, int segments, int rings);

// Flat disc in the xy plane facing +z, UVs mapping the unit square onto it.
MeshData disc(float radius, int segments);

// Quad in the xy plane, centred on x, from y = 0 to height, seen from both
// sides (two faces with opposite normals): for alpha-cut foliage cards.
MeshData doubleSidedCard(float width, float height, const glm::vec2& uvMin = {0, 0},
                         const glm::vec2& uvMax = {1, 1});

// Same mesh with each face duplicated facing the other way.
MeshData doubleSided(const MeshData& mesh);

// Grid over [x0, x1] x [z0, z1] (columns and rows at the given coordinates),
// heights and normals from callbacks, UVs from the grid's position in [0, 1].
MeshData heightfield(const std::vector<float>& xs, const std::vector<float>& zs,
                     const std::function<float(float, float)>& height,
                     const std::function<glm::vec3(float, float)>& normal,
                     const glm::vec4& uvRect);

// Checks that every triangle's geometric normal agrees with its vertex
// normals, that nothing is NaN and that indices are in range. Returns an
// empty string when sound, else a description of the first fault.
std::string checkMesh(const MeshData& mesh);

// Simple outline (counter-clockwise in the xy plane, concave allowed) extruded from z = 0 to
// z = thickness, with flat faces; UVs are the outline's x, y times `uvPerUnit`.
MeshData extrudeOutline(const std::vector<glm::vec2>& outline, float thickness, float uvPerUnit = 1.0f);

// A tube of `sides` sides through the path points, radius per point (or one
// radius for all); u runs around, v along the path (`vPerUnit` per unit length).
MeshData tube(const std::vector<glm::vec3>& path, const std::vector<float>& radii, int sides, bool caps = true,
              float vPerUnit = 1.0f);
