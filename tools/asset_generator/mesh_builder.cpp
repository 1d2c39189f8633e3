/*
 * Builds triangle meshes from simple shapes: boxes, turned profiles, tubes, cards, height grids
 * and extruded outlines. Each shape collects its vertices through addVertex and joins them by
 * index, counter-clockwise as seen from the side its normals face. Shapes are made near the
 * origin, then placed with the matrix helpers and merged by append, which keeps normals and
 * winding right. Positions, normals and uvs are parallel arrays that must stay equal in length;
 * checkMesh tests this and the winding on a finished mesh. Vertices are repeated wherever a normal
 * or a texture coordinate has to jump.
 */
#include "mesh_builder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <sstream>

namespace {
constexpr float pi = 3.14159265358979f;
}

// Returns the index to use in triangles. The normal may have any length except zero, which would
// normalise to values that are not finite and that checkMesh reports.
unsigned int MeshData::addVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    positions.push_back(p);
    normals.push_back(glm::normalize(n));
    uvs.push_back(uv);
    return static_cast<unsigned int>(positions.size() - 1);
}

void MeshData::addTriangle(unsigned int a, unsigned int b, unsigned int c) {
    indices.insert(indices.end(), {a, b, c});
}

// The corners must go round the quad in order; it is split along the diagonal from a to c.
void MeshData::addQuad(unsigned int a, unsigned int b, unsigned int c, unsigned int d) {
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

// Copies the other mesh behind this one's vertices and shifts its indices by the old vertex count.
// The transform must be invertible, and other must not be this same mesh, since the loop bound
// would then grow with every vertex added.
void MeshData::append(const MeshData& other, const glm::mat4& transform) {
    const auto base = static_cast<unsigned int>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling. With scaling (2, 1,
    // 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised, whereas the plain
    // matrix would tilt it the wrong way.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the winding around; flip it back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
        normals.push_back(glm::normalize(normalMatrix * other.normals[i]));
        uvs.push_back(other.uvs[i]);
    }
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        if (mirrored)
            addTriangle(base + other.indices[i], base + other.indices[i + 2], base + other.indices[i + 1]);
        else
            addTriangle(base + other.indices[i], base + other.indices[i + 1], base + other.indices[i + 2]);
    }
}

void MeshData::transform(const glm::mat4& transform) {
    // Goes through a second mesh because append cannot read from the arrays it is extending.
    MeshData moved;
    moved.append(*this, transform);
    *this = std::move(moved);
}

// Scales first and then shifts, so the offset is in final texture units: 0.5 with factor 4 and
// offset 1 becomes 3.
void MeshData::scaleUVs(const glm::vec2& factor, const glm::vec2& offset) {
    for (auto& uv : uvs)
        uv = uv * factor + offset;
}

glm::mat4 translation(const glm::vec3& t) { return glm::translate(glm::mat4(1.0f), t); }

glm::mat4 rotationDegrees(float degrees, const glm::vec3& axis) {
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::normalize(axis));
}

glm::mat4 scaling(const glm::vec3& s) { return glm::scale(glm::mat4(1.0f), s); }

// Gives the matrix that takes the origin to base and (0, 1, 0) to tip, so a shape of height 1
// standing on the origin spans the segment. Only its length is stretched; the cross-section keeps
// its size. The two points must differ, or the division by length fails.
glm::mat4 alongSegment(const glm::vec3& base, const glm::vec3& tip) {
    const glm::vec3 dir = tip - base;
    const float length = glm::length(dir);
    const glm::vec3 y = dir / length;
    // The helper must not be parallel to y, or the cross product vanishes. Within about 18 degrees
    // of the vertical the x axis takes over.
    const glm::vec3 helper = std::abs(y.y) < 0.95f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 x = glm::normalize(glm::cross(helper, y));
    // This order makes the frame right-handed, so append does not see it as mirrored.
    const glm::vec3 z = glm::cross(x, y);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0);
    m[1] = glm::vec4(y * length, 0);
    m[2] = glm::vec4(z, 0);
    m[3] = glm::vec4(base, 1);
    return m;
}

// Gives every face four vertices of its own, so that the edges stay sharp and each face has its
// own texture coordinates. openBox relies on this layout of four vertices and six indices per
// face.
MeshData box(const glm::vec3& cornerA, const glm::vec3& cornerB, float uvPerUnit) {
    MeshData mesh;
    // Either pair of opposite corners will do.
    const glm::vec3 lo = glm::min(cornerA, cornerB), hi = glm::max(cornerA, cornerB);
    const glm::vec3 size = hi - lo;
    // Each face: normal, then its two in-plane axes (u, v) so that u x v = normal.
    struct Face { glm::vec3 n, u, v; };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    const glm::vec3 centre = (lo + hi) * 0.5f;
    for (const Face& f : faces) {
        const glm::vec3 half = size * 0.5f;
        const glm::vec3 c = centre + f.n * half;
        // The axes are unit vectors along x, y or z, so the dot product picks out one half extent.
        // For a size of (2, 4, 6) the +x face has hu = 3 and hv = 2.
        const float hu = glm::dot(glm::abs(f.u), half), hv = glm::dot(glm::abs(f.v), half);
        unsigned int idx[4];
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            const glm::vec3 p = c + f.u * (su[k] * hu) + f.v * (sv[k] * hv);
            // The bracket is 0 or 1, so the coordinates run from 0 to the side's length times
            // uvPerUnit: a side of 6 units at 0.5 per unit covers 0..3.
            const glm::vec2 uv((su[k] * 0.5f + 0.5f) * 2 * hu * uvPerUnit, (sv[k] * 0.5f + 0.5f) * 2 * hv * uvPerUnit);
            idx[k] = mesh.addVertex(p, f.n, uv);
        }
        mesh.addQuad(idx[0], idx[1], idx[2], idx[3]);
    }
    return mesh;
}

// Builds the closed box and copies all faces except the one whose normal points along openSide,
// which should be a unit vector along an axis. A zero vector removes nothing.
MeshData openBox(const glm::vec3& cornerA, const glm::vec3& cornerB, const glm::vec3& openSide, float uvPerUnit) {
    const MeshData closed = box(cornerA, cornerB, uvPerUnit);
    MeshData open;
    // Each face is four vertices of its own normal and two triangles.
    for (size_t face = 0; face * 4 < closed.positions.size(); ++face) {
        if (glm::dot(closed.normals[face * 4], openSide) > 0.5f)
            continue;
        const auto base = static_cast<unsigned int>(open.positions.size());
        for (size_t k = 0; k < 4; ++k)
            open.addVertex(closed.positions[face * 4 + k], closed.normals[face * 4 + k], closed.uvs[face * 4 + k]);
        // Moves the face's indices from their old place to the new one. If face 1 was dropped,
        // face 2 has old indices 8..11 and base 4, and so becomes 4..7.
        for (size_t k = 0; k < 6; ++k)
            open.indices.push_back(base + closed.indices[face * 6 + k] - static_cast<unsigned int>(face * 4));
    }
    return open;
}

// Turns a profile of (radius, height) points round the y axis. Where the profile rises, normals
// and winding face outwards; where it falls, both face the axis, which suits the inside of a
// hollow shape. It needs at least two points, and neighbouring points must differ.
MeshData lathe(const std::vector<glm::vec2>& profile, int segments, bool caps, float uRepeats, float vPerUnit) {
    MeshData mesh;
    const size_t n = profile.size();
    // Distance along the profile gives v; normals come from the profile's slope.
    std::vector<float> vAlong(n, 0.0f);
    for (size_t i = 1; i < n; ++i)
        vAlong[i] = vAlong[i - 1] + glm::length(profile[i] - profile[i - 1]) * vPerUnit;
    std::vector<std::vector<unsigned int>> rings(n);
    for (size_t i = 0; i < n; ++i) {
        // An inner point takes the slope between its two neighbours, which shades the surface
        // smoothly; an end point has only one side to use.
        const glm::vec2 prev = profile[i > 0 ? i - 1 : i], next = profile[i + 1 < n ? i + 1 : i];
        const glm::vec2 tangent = glm::normalize(next - prev);
        const glm::vec2 outward(tangent.y, -tangent.x);  // (dr, dy) rotated: points away from the axis
        // The last vertex repeats the position of the first, so that u can reach uRepeats at the
        // seam instead of running back to 0 within one segment.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 radial(std::sin(a), 0.0f, std::cos(a));
            const glm::vec3 p = radial * profile[i].x + glm::vec3(0, profile[i].y, 0);
            glm::vec3 normal = radial * outward.x + glm::vec3(0, outward.y, 0);
            rings[i].push_back(mesh.addVertex(p, normal, {uRepeats * s / segments, vAlong[i]}));
        }
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        for (int s = 0; s < segments; ++s) {
            // a and b lie on ring i, with d above a and c above b. At a pole two of them coincide,
            // and the triangle that would have no area is left out.
            const unsigned int a = rings[i][s], b = rings[i][s + 1], c = rings[i + 1][s + 1], d = rings[i + 1][s];
            // Rings of zero radius collapse a quad into one triangle.
            if (profile[i].x <= 1e-6f)
                mesh.addTriangle(a, c, d);
            else if (profile[i + 1].x <= 1e-6f)
                mesh.addTriangle(a, b, c);
            else
                mesh.addQuad(a, b, c, d);
        }
    }
    if (caps) {
        for (int end = 0; end < 2; ++end) {
            const glm::vec2 pr = end == 0 ? profile.front() : profile.back();
            // An end that already meets the axis is closed and needs no cap.
            if (pr.x <= 1e-6f)
                continue;
            // The cap faces away from the rest of the profile.
            const glm::vec2 inner = end == 0 ? profile[1] : profile[n - 2];
            // For a rising profile the first cap faces down and the last one up. An end level with
            // its neighbour counts as facing up.
            const float facing = pr.y >= inner.y ? 1.0f : -1.0f;
            const glm::vec3 normal(0, facing, 0);
            // The cap has vertices of its own, since its flat normal differs from that of the wall
            // at the same positions. Its texture coordinates place the circle inside the unit
            // square.
            const unsigned int centre = mesh.addVertex({0, pr.y, 0}, normal, {0.5f, 0.5f});
            std::vector<unsigned int> ring;
            for (int s = 0; s <= segments; ++s) {
                const float a = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
                ring.push_back(mesh.addVertex({std::sin(a) * pr.x, pr.y, std::cos(a) * pr.x}, normal,
                                              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}));
            }
            for (int s = 0; s < segments; ++s) {
                if (facing > 0)
                    mesh.addTriangle(centre, ring[s], ring[s + 1]);
                else
                    mesh.addTriangle(centre, ring[s + 1], ring[s]);
            }
        }
    }
    return mesh;
}

// Stands on y = 0 and rises to height. A radius of 0 at one end makes a cone, with no cap there.
MeshData cylinder(float radiusBottom, float radiusTop, float height, int segments, bool caps, float uRepeats,
                  float vPerUnit) {
    return lathe({{radiusBottom, 0.0f}, {radiusTop, height}}, segments, caps, uRepeats, vPerUnit);
}

MeshData uvSphere(float radius, int segments, int rings) {
    std::vector<glm::vec2> profile;
    for (int r = 0; r <= rings; ++r) {
        const float a = pi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the south pole
        // Starts at the south pole so that the profile rises, which makes lathe face the surface
        // outwards.
        profile.push_back({radius * std::sin(a), -radius * std::cos(a)});
    }
    // The sine of pi is not exactly zero in float. Exact zeros put the pole vertices on the axis,
    // where lathe makes single triangles.
    profile.front().x = 0.0f;
    profile.back().x = 0.0f;
    MeshData mesh = lathe(profile, segments, false, 1.0f, 1.0f);
    // Exact sphere normals and latitude-based v.
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3 p = mesh.positions[i];
        mesh.normals[i] = glm::length(p) > 0 ? glm::normalize(p) : glm::vec3(0, p.y >= 0 ? 1 : -1, 0);
        // Replaces the v from lathe with latitude: 0 at the south pole, 0.5 at the equator, 1 at
        // the north pole. The clamp matters because rounding can push the ratio just past 1, where
        // asin gives NaN.
        mesh.uvs[i].y = 0.5f + std::asin(glm::clamp(p.y / radius, -1.0f, 1.0f)) / pi;
    }
    // Poles: point their normals straight along the axis.
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        if (std::abs(std::abs(mesh.positions[i].y) - radius) < 1e-6f)
            mesh.normals[i] = glm::vec3(0, mesh.positions[i].y > 0 ? 1 : -1, 0);
    return mesh;
}

// Stretches a unit sphere through transform, which also corrects the normals. No radius may be 0,
// as the matrix could then not be inverted.
MeshData ellipsoid(const glm::vec3& radii, int segments, int rings) {
    MeshData mesh = uvSphere(1.0f, segments, rings);
    mesh.transform(scaling(radii));
    return mesh;
}

// Lies in the plane z = 0 and faces +z, with its triangles fanning out from the centre.
MeshData disc(float radius, int segments) {
    MeshData mesh;
    const unsigned int centre = mesh.addVertex({0, 0, 0}, {0, 0, 1}, {0.5f, 0.5f});
    std::vector<unsigned int> ring;
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(a), sn = std::sin(a);
        ring.push_back(mesh.addVertex({c * radius, sn * radius, 0}, {0, 0, 1}, {0.5f + 0.5f * c, 0.5f + 0.5f * sn}));
    }
    for (int s = 0; s < segments; ++s)
        mesh.addTriangle(centre, ring[s], ring[s + 1]);
    return mesh;
}

// An upright card, centred on x = 0 with its lower edge at y = 0. Both sides use the same texture
// coordinates at the same corner, so the picture appears mirrored from behind.
MeshData doubleSidedCard(float width, float height, const glm::vec2& uvMin, const glm::vec2& uvMax) {
    MeshData mesh;
    // Half the width, not the height.
    const float h = width * 0.5f;
    for (int side = 0; side < 2; ++side) {
        const float nz = side == 0 ? 1.0f : -1.0f;
        const unsigned int a = mesh.addVertex({-h, 0, 0}, {0, 0, nz}, {uvMin.x, uvMin.y});
        const unsigned int b = mesh.addVertex({h, 0, 0}, {0, 0, nz}, {uvMax.x, uvMin.y});
        const unsigned int c = mesh.addVertex({h, height, 0}, {0, 0, nz}, {uvMax.x, uvMax.y});
        const unsigned int d = mesh.addVertex({-h, height, 0}, {0, 0, nz}, {uvMin.x, uvMax.y});
        // The back visits the same corners in reverse, so that its winding agrees with the normal
        // along -z.
        if (side == 0)
            mesh.addQuad(a, b, c, d);
        else
            mesh.addQuad(a, d, c, b);
    }
    return mesh;
}

// Adds a second layer at the same positions with negated normals and reversed winding. The layers
// cannot share vertices because each vertex has only one normal.
MeshData doubleSided(const MeshData& mesh) {
    MeshData result = mesh;
    const auto base = static_cast<unsigned int>(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        result.addVertex(mesh.positions[i], -mesh.normals[i], mesh.uvs[i]);
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        result.addTriangle(base + mesh.indices[i], base + mesh.indices[i + 2], base + mesh.indices[i + 1]);
    return result;
}

// Samples height and normal at every crossing of the xs and zs lines, which may be unevenly
// spaced. Both lists must ascend and hold at least two values: the first keeps the triangles
// facing up, the second avoids dividing by zero. uvRect holds the smallest u and v, then the
// largest.
MeshData heightfield(const std::vector<float>& xs, const std::vector<float>& zs,
                     const std::function<float(float, float)>& height,
                     const std::function<glm::vec3(float, float)>& normal, const glm::vec4& uvRect) {
    MeshData mesh;
    const size_t nx = xs.size(), nz = zs.size();
    for (size_t j = 0; j < nz; ++j) {
        for (size_t i = 0; i < nx; ++i) {
            const float x = xs[i], z = zs[j];
            const float u = uvRect.x + (uvRect.z - uvRect.x) * (x - xs.front()) / (xs.back() - xs.front());
            // Rows run towards +z, which is "down" in a map seen from above: v falls.
            const float v = uvRect.w - (uvRect.w - uvRect.y) * (z - zs.front()) / (zs.back() - zs.front());
            mesh.addVertex({x, height(x, z), z}, normal(x, z), {u, v});
        }
    }
    for (size_t j = 0; j + 1 < nz; ++j) {
        for (size_t i = 0; i + 1 < nx; ++i) {
            // Vertices are stored row by row along x. With nx = 3, the cell at i = 1, j = 1 has a
            // = 4, b = 5, d = 7 and c = 8.
            const auto a = static_cast<unsigned int>(j * nx + i);
            const auto b = a + 1, d = static_cast<unsigned int>((j + 1) * nx + i), c = d + 1;
            // Counter-clockwise seen from above (+y): a(x,z) -> d(x,z+1) -> c -> b.
            mesh.addQuad(a, d, c, b);
        }
    }
    return mesh;
}

// Returns an empty string for a sound mesh, or else a description of the first problem found. The
// order matters: lengths are compared before the arrays are read together, and indices are checked
// before they are used.
std::string checkMesh(const MeshData& mesh) {
    const size_t n = mesh.positions.size();
    if (mesh.normals.size() != n || mesh.uvs.size() != n)
        return "attribute arrays differ in length";
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0)
        return "no triangles, or an index count that is not a multiple of three";
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p = mesh.positions[i], nn = mesh.normals[i];
        const glm::vec2 uv = mesh.uvs[i];
        // One NaN or infinity among the components makes the whole sum not finite, so a single
        // test covers all eight.
        if (!std::isfinite(p.x + p.y + p.z + nn.x + nn.y + nn.z + uv.x + uv.y))
            return "vertex " + std::to_string(i) + " is not finite";
    }
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const unsigned int a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= n || b >= n || c >= n)
            return "index out of range in triangle " + std::to_string(t / 3);
        // Points to the side from which the triangle looks counter-clockwise; its length is twice
        // the area.
        const glm::vec3 geometric = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        if (glm::length(geometric) < 1e-12f)
            continue;  // degenerate slivers have no facing to check
        const glm::vec3 vertexSum = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        // The normals must lean to the same side as the face. A sum at a right angle to it, or of
        // zero length, is reported too.
        if (glm::dot(geometric, vertexSum) <= 0.0f) {
            std::ostringstream out;
            out << "triangle " << t / 3 << " winds against its vertex normals (at " << mesh.positions[a].x << ", "
                << mesh.positions[a].y << ", " << mesh.positions[a].z << ")";
            return out.str();
        }
    }
    return {};
}

namespace {

// The z component of the 3D cross product: positive when b lies counter-clockwise from a, as (1,
// 0) and (0, 1) give 1.
float cross2(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

// Ear clipping of a simple counter-clockwise polygon; returns index triples.
std::vector<unsigned int> triangulate(const std::vector<glm::vec2>& outline) {
    std::vector<unsigned int> remaining(outline.size()), triangles;
    for (size_t i = 0; i < outline.size(); ++i)
        remaining[i] = static_cast<unsigned int>(i);
    size_t guard = 0;
    // Each round cuts off one corner, so an outline of 5 points takes two rounds and gives 3
    // triangles. A round that finds no ear changes nothing; the guard then ends the loop, and only
    // the ears cut so far are returned.
    while (remaining.size() > 3 && guard++ < 10000) {
        const size_t n = remaining.size();
        for (size_t k = 0; k < n; ++k) {
            // The neighbours wrap round the list: for k = 0 the previous corner is the last one.
            const unsigned int ia = remaining[(k + n - 1) % n], ib = remaining[k], ic = remaining[(k + 1) % n];
            const glm::vec2 a = outline[ia], b = outline[ib], c = outline[ic];
            // A straight corner gives exactly 0 and is skipped as well, which avoids triangles
            // without area.
            if (cross2(b - a, c - b) <= 0.0f)
                continue;  // reflex corner: not an ear
            bool empty = true;
            for (unsigned int other : remaining) {
                if (other == ia || other == ib || other == ic)
                    continue;
                const glm::vec2 p = outline[other];
                // The point lies in the triangle, or on its border, when it is to the right of
                // none of the three edges.
                if (cross2(b - a, p - a) >= 0 && cross2(c - b, p - b) >= 0 && cross2(a - c, p - c) >= 0) {
                    empty = false;
                    break;
                }
            }
            if (!empty)
                continue;
            triangles.insert(triangles.end(), {ia, ib, ic});
            remaining.erase(remaining.begin() + static_cast<long>(k));
            // The list has just become shorter, so n and k no longer fit it; the search starts
            // again from the first corner.
            break;
        }
    }
    if (remaining.size() == 3)
        triangles.insert(triangles.end(), {remaining[0], remaining[1], remaining[2]});
    return triangles;
}

}  // namespace

// Makes a plate from z = 0 to z = thickness. The outline must be counter-clockwise as seen from +z
// and must not cross itself: the triangulation and the direction of the side normals both depend
// on it. Neighbouring points must differ, or a side gets no valid normal.
MeshData extrudeOutline(const std::vector<glm::vec2>& outline, float thickness, float uvPerUnit) {
    MeshData mesh;
    const size_t n = outline.size();
    const std::vector<unsigned int> triangles = triangulate(outline);
    // Faces: front (+z) and back (-z).
    for (int side = 0; side < 2; ++side) {
        const float z = side == 0 ? thickness : 0.0f;
        const glm::vec3 normal(0, 0, side == 0 ? 1.0f : -1.0f);
        const auto base = static_cast<unsigned int>(mesh.positions.size());
        // Front and back take their texture coordinates straight from the position in the plane,
        // so the pattern keeps its scale whatever the shape.
        for (const glm::vec2& p : outline)
            mesh.addVertex({p.x, p.y, z}, normal, p * uvPerUnit);
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            if (side == 0)
                mesh.addTriangle(base + triangles[t], base + triangles[t + 1], base + triangles[t + 2]);
            else
                mesh.addTriangle(base + triangles[t], base + triangles[t + 2], base + triangles[t + 1]);
        }
    }
    // Sides: one flat quad per edge.
    float along = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        // The modulo joins the last point to the first and so closes the rim.
        const glm::vec2 a = outline[i], b = outline[(i + 1) % n];
        const glm::vec2 edge = b - a;
        // The edge turned clockwise by a right angle points out of a counter-clockwise outline: a
        // bottom edge along (1, 0) gets the normal (0, -1).
        const glm::vec3 normal = glm::normalize(glm::vec3(edge.y, -edge.x, 0.0f));
        const float length = glm::length(edge);
        const unsigned int v0 = mesh.addVertex({a.x, a.y, 0}, normal, {along * uvPerUnit, 0});
        const unsigned int v1 = mesh.addVertex({b.x, b.y, 0}, normal, {(along + length) * uvPerUnit, 0});
        const unsigned int v2 = mesh.addVertex({b.x, b.y, thickness}, normal, {(along + length) * uvPerUnit, thickness * uvPerUnit});
        const unsigned int v3 = mesh.addVertex({a.x, a.y, thickness}, normal, {along * uvPerUnit, thickness * uvPerUnit});
        mesh.addQuad(v0, v1, v2, v3);
        // u carries on from edge to edge, so the texture runs round the rim without restarting at
        // each corner.
        along += length;
    }
    return mesh;
}

// Sweeps a circle along the path, with one ring of vertices per point. radii holds either a single
// value for the whole tube or one per path point. The path needs at least two points, neighbours
// must differ, and it must not turn straight back on itself, as the two directions would then
// cancel out.
MeshData tube(const std::vector<glm::vec3>& path, const std::vector<float>& radii, int sides, bool caps, float vPerUnit) {
    MeshData mesh;
    const size_t n = path.size();
    auto radiusAt = [&](size_t i) { return radii.size() == 1 ? radii[0] : radii[i]; };
    // Parallel-transported frame along the path avoids twisting.
    glm::vec3 tangent = glm::normalize(path[1] - path[0]);
    // Any direction perpendicular to the path will do as a start. The x axis replaces the y axis
    // when the path begins almost vertically, where the cross product would be close to zero.
    glm::vec3 normal = std::abs(tangent.y) < 0.9f ? glm::normalize(glm::cross(tangent, glm::vec3(0, 1, 0)))
                                                   : glm::normalize(glm::cross(tangent, glm::vec3(1, 0, 0)));
    std::vector<std::vector<unsigned int>> rings(n);
    float v = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 next = i + 1 < n ? path[i + 1] - path[i] : path[i] - path[i - 1];
        const glm::vec3 prev = i > 0 ? path[i] - path[i - 1] : next;
        // The sum of the two unit directions halves the bend, so the ring leans equally towards
        // both segments. At the ends both directions are the same segment.
        const glm::vec3 newTangent = glm::normalize(glm::normalize(next) + glm::normalize(prev));
        // Removes the part of the old normal that lies along the new tangent. Normal (1, 0, 0)
        // with tangent (0.6, 0.8, 0) leaves (0.64, -0.48, 0), which normalises to (0.8, -0.6, 0).
        normal = glm::normalize(normal - newTangent * glm::dot(normal, newTangent));
        tangent = newTangent;
        const glm::vec3 binormal = glm::cross(tangent, normal);
        if (i > 0)
            v += glm::length(path[i] - path[i - 1]) * vPerUnit;
        // As in lathe, the first vertex is repeated at the end so that u can reach 1 at the seam.
        for (int s = 0; s <= sides; ++s) {
            const float a = 2.0f * pi * static_cast<float>(s) / static_cast<float>(sides);
            const glm::vec3 radial = normal * std::cos(a) + binormal * std::sin(a);
            rings[i].push_back(mesh.addVertex(path[i] + radial * radiusAt(i), radial, {static_cast<float>(s) / sides, v}));
        }
    }
    for (size_t i = 0; i + 1 < n; ++i)
        for (int s = 0; s < sides; ++s)
            mesh.addQuad(rings[i][s], rings[i][s + 1], rings[i + 1][s + 1], rings[i + 1][s]);
    if (caps) {
        for (int end = 0; end < 2; ++end) {
            const size_t i = end == 0 ? 0 : n - 1;
            // A radius of 0 already closes the tube in a point.
            if (radiusAt(i) <= 1e-6f)
                continue;
            const glm::vec3 outward = glm::normalize(end == 0 ? path[0] - path[1] : path[n - 1] - path[n - 2]);
            // The cap repeats the ring's positions with a flat normal. All its texture coordinates
            // are the same, so it takes its colour from a single spot of the texture.
            const unsigned int centre = mesh.addVertex(path[i], outward, {0.5f, 0.5f});
            std::vector<unsigned int> ring;
            for (int s = 0; s <= sides; ++s)
                ring.push_back(mesh.addVertex(mesh.positions[rings[i][s]], outward, {0.5f, 0.5f}));
            for (int s = 0; s < sides; ++s) {
                // Rings run counter-clockwise round the direction of travel. That suits the far
                // end, which faces forwards; the near end faces backwards and needs the reverse
                // order.
                if (end == 1)
                    mesh.addTriangle(centre, ring[s], ring[s + 1]);
                else
                    mesh.addTriangle(centre, ring[s + 1], ring[s]);
            }
        }
    }
    return mesh;
}
