#include "terrain.h"

#include "noise.h"
#include "terrain_unwrap.h"
#include "world_layout.h"

#include "camera/camera_route.h"
#include "camera/path_interpolation.h"
#include "lighting/sky_axis.h"
#include "scene/firefly_key_points.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

constexpr float worldToModel = 1.0f / 15.0f;
constexpr float waterLevel = -0.9f;
constexpr float waterHalfWidth = 6.0f;
constexpr float streamStartX = -172.0f;
constexpr float worldMinX = -520.0f, worldMaxX = 200.0f, worldMinZ = -120.0f, worldMaxZ = 200.0f;
// The western highland needs less detail than the valley the camera flies through.
constexpr float highlandEndX = -200.0f;
constexpr int highlandColumns = 64, valleyColumns = 192, rows = 256;

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

const std::vector<GroundPad>& pads() {
    static const std::vector<GroundPad> all = groundPads();
    return all;
}

// Rolling valley floor that passes near every object's height, so the pads
// only have to make small corrections.
float valleyFloor(float x, float z) {
    float weighted = 0.0f, total = 0.0f;
    for (const GroundPad& pad : pads()) {
        if (pad.height > 20.0f)
            continue;
        const glm::vec2 d = glm::vec2(x, z) - pad.centre;
        const float w = 1.0f / ((glm::dot(d, d) + 400.0f) * (glm::dot(d, d) + 400.0f));
        weighted += w * pad.height;
        total += w;
    }
    const float base = total > 0 ? weighted / total : 0.0f;
    return base + (fbm(x / 45.0f, z / 45.0f, 4, 11) - 0.5f) * 2.4f + (valueNoise(x / 8.0f, z / 8.0f, 12) - 0.5f) * 0.5f;
}

float applyPads(float x, float z, float h) {
    for (const GroundPad& pad : pads()) {
        const glm::vec2 offset = glm::vec2(x, z) - pad.centre;
        const float distance = glm::length(offset);
        if (distance >= pad.outerRadius)
            continue;
        const float target = pad.height + glm::dot(pad.slope, offset);
        h = lerp(h, target, 1.0f - smoothstep(pad.innerRadius, pad.outerRadius, distance));
    }
    return h;
}

float padWeight(float x, float z, bool includePines) {
    float weight = 0.0f;
    for (const GroundPad& pad : pads()) {
        // Trees and the propped shield stand in grass; people trample the rest.
        if (!includePines && (pad.label.rfind("pine", 0) == 0 || pad.label == "shield 4" || pad.label == "broadleaf tree"))
            continue;
        const glm::vec2 offset = glm::vec2(x, z) - pad.centre;
        const float reach = pad.outerRadius * 0.7f;
        if (std::abs(offset.x) > reach || std::abs(offset.y) > reach)
            continue;  // most texels are far from every pad
        weight = std::max(weight, 1.0f - smoothstep(pad.innerRadius * 0.8f, reach, glm::length(offset)));
    }
    return weight;
}

float streamDistance(float x, float z) { return std::abs(z - streamCentreZ(x)); }

// Strata: each band of `thickness` units rises as a steep step and a gentler ledge.
float strata(float height, float thickness) {
    const float band = height / thickness;
    return (std::floor(band) + smoothstep(0.15f, 0.85f, band - std::floor(band))) * thickness;
}

// Height the mountains add where the rim weight is `rim` (0 on the valley
// floor, 1 deep in a range). Sharp crests bent by a warp, broken into crags
// and notches by finer crests, with ledges of harder strata on the faces.
// The ranges that close the valley stay lower than the highland's, so the
// sky shows above their broken skyline from the valley floor.
float mountainRise(float x, float z, float rim) {
    const float warpX = x + (fbm(x / 40.0f, z / 40.0f, 3, 27) - 0.5f) * 24.0f;
    const float warpZ = z + (fbm(x / 40.0f + 9.0f, z / 40.0f, 3, 28) - 0.5f) * 24.0f;
    const float massif = ridged(warpX / 75.0f, warpZ / 75.0f, 3, 23);
    // The highland's grid is coarser across x than the valley's: only the
    // broader crags there, or a crest could fall between two grid lines.
    const float fineGrid = smoothstep(highlandEndX - 30.0f, highlandEndX, x);
    const float crags = fineGrid > 0.0f ? lerp(ridged(warpX / 28.0f, warpZ / 28.0f, 1, 29),
                                               ridged(warpX / 16.0f, warpZ / 16.0f, 3, 29), fineGrid)
                                        : ridged(warpX / 28.0f, warpZ / 28.0f, 1, 29);
    const float spikes = fineGrid > 0.0f ? ridged(warpX / 9.0f, warpZ / 9.0f, 1, 30) : 0.0f;
    const float valleySide = smoothstep(-60.0f, 40.0f, x) * smoothstep(-40.0f, 20.0f, z);
    const float southSide = 0.6f * smoothstep(-150.0f, -60.0f, x) * smoothstep(-50.0f, -90.0f, z);
    const float scale = lerp(1.0f, 0.42f, std::max(valleySide, southSide));
    const float cragHeight = lerp(6.0f, 13.0f, fineGrid);
    // Crags start low on the flanks (spurs and shoulders), not only on the crests.
    float rise = rim * scale * (30.0f + 78.0f * massif) +
                 std::sqrt(rim) * rim * (cragHeight * crags + 4.0f * spikes) * (0.5f + scale) * 1.3f;
    return lerp(rise, strata(rise, 7.0f), 0.4f * fineGrid * smoothstep(0.2f, 0.6f, rim));
}

// Weight of the range east of the valley, which the stream leaves through a gorge.
float easternRange(float x, float z) {
    const float wobble = (fbm(3.0f, z / 55.0f, 3, 26) - 0.5f) * 36.0f;
    return smoothstep(150.0f, 200.0f, x + wobble);
}

// The gorge the stream has cut through the eastern range: the most the range
// may rise at distance d from the stream. A narrow notch whose walls climb in
// broken strata (steep steps, narrow ledges), set back differently on each
// side and along the gorge, over a scree apron that runs down to the banks.
float gorgeCeiling(float x, float z, float d) {
    // Where each wall stands back from the water, wandering along the gorge.
    const float setback = 10.0f + (fbm(x / 22.0f, z / 30.0f, 3, 51) - 0.5f) * 5.0f;
    const float broken = d + (ridged(x / 9.0f, z / 7.0f, 2, 52) - 0.5f) * 3.0f;
    const float climb = std::max(broken - setback, 0.0f);
    // Steep at first, steeper still higher up: the V of a water-cut notch.
    const float wall = climb * (2.3f + 0.06f * climb);
    const float ledged = lerp(wall, strata(wall, 6.0f + 2.0f * valueNoise(x / 15.0f, z / 15.0f, 53)), 0.85f);
    // Fallen stone at the walls' feet: a lumpy apron at the angle of repose.
    const float apron = std::min(0.65f * std::max(d - 8.0f, 0.0f), 4.5f) + (valueNoise(x / 4.0f, z / 4.0f, 54) - 0.5f) * 1.4f;
    return std::max(ledged, apron);
}

}  // namespace

float streamCentreZ(float x) {
    // Control points of the stream's course (world x, z), Catmull-Rom between them.
    static const glm::vec2 course[] = {{-260, 46}, {-200, 44}, {-170, 42}, {-130, 38}, {-100, 36}, {-60, 31},
                                       {-21, 29.8f}, {6, 29.7f}, {35, 34}, {68, 38}, {100, 42}, {140, 40},
                                       {172, 42}, {200, 53}, {260, 64}};
    constexpr int count = sizeof(course) / sizeof(course[0]);
    int i = 1;
    while (i < count - 3 && x > course[i + 1].x)
        ++i;
    const float t = std::clamp((x - course[i].x) / (course[i + 1].x - course[i].x), 0.0f, 1.0f);
    const float p0 = course[i - 1].y, p1 = course[i].y, p2 = course[i + 1].y, p3 = course[i + 2].y;
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}

float terrainHeight(float x, float z) {
    const float d = streamDistance(x, z);
    float h = valleyFloor(x, z);

    // Western highland: the plateau under the start of the flight.
    const float edge = -285.0f + (fbm(z / 60.0f, 3.0f, 3, 21) - 0.5f) * 16.0f;
    const float highland = 1.0f - smoothstep(edge, -172.0f, x);
    const float plateau = 71.0f + (fbm(x / 70.0f, z / 70.0f, 4, 22) - 0.5f) * 10.0f;
    h = lerp(h, plateau, highland);

    // Mountains around the map's edges, with a gorge where the stream leaves.
    // Wobbly edges keep the ranges from looking ruled.
    const float wobbleX = (fbm(x / 55.0f, 7.0f, 3, 25) - 0.5f) * 36.0f;
    const float wobbleZ = (fbm(3.0f, z / 55.0f, 3, 26) - 0.5f) * 36.0f;
    const float eastern = easternRange(x, z);
    const float rim = std::max({smoothstep(-86.0f, -108.0f, z + wobbleX * 0.4f) * 0.8f,
                                smoothstep(134.0f, 190.0f, z + wobbleX), eastern,
                                smoothstep(-462.0f, -515.0f, x + wobbleZ)});
    if (eastern > 0.0f) {
        // Shoulders that stand high on both sides of the gorge, so it reads
        // as a notch cut into the range rather than a gap between two ranges.
        const float shoulder = eastern * (1.0f - smoothstep(30.0f, 70.0f, d)) *
                               (38.0f + 18.0f * ridged(x / 14.0f, z / 11.0f, 2, 55));
        h += std::min(std::max(mountainRise(x, z, rim), shoulder), gorgeCeiling(x, z, d));
    } else if (rim > 0.0f) {
        h += mountainRise(x, z, rim);
    }
    // The stream: banks kept above the water, then the channel.
    if (x > streamStartX - 20.0f && d < 13.0f) {
        const float depth = smoothstep(streamStartX - 14.0f, streamStartX + 8.0f, x);
        const float banked = lerp(std::max(h, -0.3f), h, smoothstep(9.0f, 13.0f, d));
        const float bed = -2.3f + (valueNoise(x / 3.0f, z / 3.0f, 24) - 0.5f) * 0.4f;
        const float channel = lerp(bed, banked, smoothstep(2.2f, 7.0f, d));
        h = lerp(h, channel, depth);
    }
    return applyPads(x, z, h);
}

float TerrainGrid::surfaceHeight(float x, float z) const {
    const size_t i = std::clamp<size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin(), 1, xs.size() - 1) - 1;
    const size_t j = std::clamp<size_t>(std::upper_bound(zs.begin(), zs.end(), z) - zs.begin(), 1, zs.size() - 1) - 1;
    const float tx = std::clamp((x - xs[i]) / (xs[i + 1] - xs[i]), 0.0f, 1.0f);
    const float tz = std::clamp((z - zs[j]) / (zs[j + 1] - zs[j]), 0.0f, 1.0f);
    // The quad a(i,j) d(i,j+1) c(i+1,j+1) b(i+1,j) is split along a-c.
    const float a = height(i, j), b = height(i + 1, j), c = height(i + 1, j + 1), dd = height(i, j + 1);
    if (tz >= tx)  // triangle a, d, c
        return a + (dd - a) * tz + (c - dd) * tx;
    return a + (b - a) * tx + (c - b) * tz;  // triangle a, c, b
}

float TerrainGrid::cellTop(float x, float z) const {
    const size_t i = std::clamp<size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin(), 1, xs.size() - 1) - 1;
    const size_t j = std::clamp<size_t>(std::upper_bound(zs.begin(), zs.end(), z) - zs.begin(), 1, zs.size() - 1) - 1;
    return std::max({height(i, j), height(i + 1, j), height(i, j + 1), height(i + 1, j + 1)});
}

glm::vec3 TerrainGrid::surfaceNormal(float x, float z) const {
    const size_t i = std::clamp<size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin(), 1, xs.size() - 1) - 1;
    const size_t j = std::clamp<size_t>(std::upper_bound(zs.begin(), zs.end(), z) - zs.begin(), 1, zs.size() - 1) - 1;
    const float tx = std::clamp((x - xs[i]) / (xs[i + 1] - xs[i]), 0.0f, 1.0f);
    const float tz = std::clamp((z - zs[j]) / (zs[j + 1] - zs[j]), 0.0f, 1.0f);
    const size_t nx = xs.size();
    const glm::vec3 top = glm::mix(normals[j * nx + i], normals[j * nx + i + 1], tx);
    const glm::vec3 bottom = glm::mix(normals[(j + 1) * nx + i], normals[(j + 1) * nx + i + 1], tx);
    return glm::normalize(glm::mix(top, bottom, tz));
}

namespace {

glm::vec3 gridPosition(const TerrainGrid& grid, size_t i, size_t j) {
    return glm::vec3(grid.xs[i], grid.height(i, j), grid.zs[j]);
}

// Calls visit(first, second, third) for every drawn triangle, as grid indices:
// the quad a(i,j) d(i,j+1) c(i+1,j+1) b(i+1,j) is split along a-c.
template <typename Visit>
void forEachTriangle(const TerrainGrid& grid, Visit visit) {
    const size_t nx = grid.xs.size(), nz = grid.zs.size();
    for (size_t j = 0; j + 1 < nz; ++j) {
        for (size_t i = 0; i + 1 < nx; ++i) {
            const size_t a = j * nx + i, b = a + 1, d = a + nx, c = d + 1;
            visit(a, d, c);
            visit(a, c, b);
        }
    }
}

// Normals from the drawn triangles themselves (area-weighted), so lighting
// matches the surface.
void computeNormals(TerrainGrid& grid) {
    const size_t nx = grid.xs.size();
    grid.normals.assign(grid.heights.size(), glm::vec3(0.0f));
    forEachTriangle(grid, [&](size_t p, size_t q, size_t r) {
        const glm::vec3 a = gridPosition(grid, p % nx, p / nx), b = gridPosition(grid, q % nx, q / nx),
                        c = gridPosition(grid, r % nx, r / nx);
        const glm::vec3 face = glm::cross(b - a, c - a);
        grid.normals[p] += face;
        grid.normals[q] += face;
        grid.normals[r] += face;
    });
    for (glm::vec3& n : grid.normals)
        n = glm::normalize(n);
}

// Corners of triangles that face more than about 78 degrees away from the
// mean of their corners' normals (the mesh check refuses 90).
std::vector<size_t> foldedVertices(TerrainGrid& grid) {
    computeNormals(grid);
    const size_t nx = grid.xs.size();
    std::vector<char> marked(grid.heights.size(), 0);
    forEachTriangle(grid, [&](size_t p, size_t q, size_t r) {
        const glm::vec3 a = gridPosition(grid, p % nx, p / nx), b = gridPosition(grid, q % nx, q / nx),
                        c = gridPosition(grid, r % nx, r / nx);
        const glm::vec3 face = glm::normalize(glm::cross(b - a, c - a));
        const glm::vec3 corners = grid.normals[p] + grid.normals[q] + grid.normals[r];
        if (glm::dot(face, corners) < 0.2f * glm::length(corners))
            marked[p] = marked[q] = marked[r] = 1;
    });
    std::vector<size_t> folded;
    for (size_t v = 0; v < marked.size(); ++v)
        if (marked[v])
            folded.push_back(v);
    return folded;
}

}  // namespace

TerrainGrid buildTerrainGrid() {
    TerrainGrid grid;
    for (int i = 0; i < highlandColumns; ++i)
        grid.xs.push_back(worldMinX + (highlandEndX - worldMinX) * i / highlandColumns);
    for (int i = 0; i <= valleyColumns; ++i)
        grid.xs.push_back(highlandEndX + (worldMaxX - highlandEndX) * i / valleyColumns);
    for (int j = 0; j <= rows; ++j)
        grid.zs.push_back(worldMinZ + (worldMaxZ - worldMinZ) * j / rows);
    const size_t nx = grid.xs.size(), nz = grid.zs.size();
    grid.heights.resize(nx * nz);
    for (size_t j = 0; j < nz; ++j)
        for (size_t i = 0; i < nx; ++i)
            grid.heights[j * nx + i] = terrainHeight(grid.xs[i], grid.zs[j]);
    // A crest sharper than the grid can fold a triangle against the normals
    // of its corners, which would light it from behind: ease such spots
    // towards their neighbours until none is left (only on the crags).
    for (int pass = 0; pass < 64; ++pass) {
        const std::vector<size_t> folded = foldedVertices(grid);
        if (folded.empty())
            break;
        std::vector<float> eased = grid.heights;
        for (size_t v : folded) {
            const size_t i = v % nx, j = v / nx;
            const float left = grid.height(i > 0 ? i - 1 : i, j), right = grid.height(i + 1 < nx ? i + 1 : i, j);
            const float down = grid.height(i, j > 0 ? j - 1 : j), up = grid.height(i, j + 1 < nz ? j + 1 : j);
            eased[v] = 0.5f * grid.heights[v] + 0.125f * (left + right + down + up);
        }
        grid.heights = std::move(eased);
    }
    computeNormals(grid);
    return grid;
}

namespace {

// Distance from (x, z) to the nearest of the worn paths between the places
// people walk to: the bridge, the cabin and the viking, the axe's block, the
// sphere and the skeleton's camp.
float pathDistance(float x, float z) {
    static const glm::vec2 paths[][2] = {
        {{-21.0f, 42.0f}, {20.0f, 50.0f}},   {{20.0f, 50.0f}, {60.0f, 58.0f}},   {{60.0f, 58.0f}, {84.0f, 63.0f}},
        {{84.0f, 63.0f}, {100.0f, 66.0f}},   {{-21.0f, 18.0f}, {-2.0f, 8.0f}},   {{-2.0f, 8.0f}, {28.0f, 19.0f}},
        {{-21.0f, 18.0f}, {-60.0f, 16.0f}},  {{-60.0f, 16.0f}, {-100.0f, 17.0f}}, {{28.0f, 19.0f}, {40.0f, 44.0f}},
    };
    // A gentle meander, so the paths are not ruled lines.
    const glm::vec2 p(x + (valueNoise(x / 14.0f, z / 14.0f, 44) - 0.5f) * 5.0f,
                      z + (valueNoise(x / 14.0f + 7.0f, z / 14.0f, 45) - 0.5f) * 5.0f);
    float nearest = 1e9f;
    for (const auto& segment : paths) {
        const glm::vec2 a = segment[0], ab = segment[1] - segment[0];
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        nearest = std::min(nearest, glm::length(p - (a + ab * t)));
    }
    return nearest;
}

// Round stones scattered one per cell of `cell` units where `chance` allows,
// up to `size` of a cell across: 0 between stones, towards 1 at a stone's
// crown; `tone` says which stone.
float stoneAt(float x, float z, float cell, float chance, float size, uint32_t seed, float& tone) {
    const float cx = std::floor(x / cell), cz = std::floor(z / cell);
    const int ix = static_cast<int>(cx), iz = static_cast<int>(cz);
    if (hash2(ix, iz, seed) > chance)
        return 0.0f;
    const float radius = cell * size * (0.4f + 0.6f * hash2(ix, iz, seed + 1));
    const glm::vec2 centre((cx + 0.5f + (hash2(ix, iz, seed + 2) - 0.5f) * 0.3f) * cell,
                           (cz + 0.5f + (hash2(ix, iz, seed + 3) - 0.5f) * 0.3f) * cell);
    const float r = glm::length(glm::vec2(x, z) - centre) / radius;
    tone = hash2(ix, iz, seed + 4);
    return r < 1.0f ? std::sqrt(1.0f - r * r) : 0.0f;
}

// The ground's noise at one point, sampled once for all its layers.
struct GroundNoise {
    float fine, medium, broad;
};

// Meadow: lush, olive and dry grass in patches, tussocks, clover, and
// flowers in drifts (pale yellow and violet specks, one texel each).
glm::vec3 meadow(float x, float z, const GroundNoise& noise) {
    glm::vec3 grass = mixColour(hexColour(0x2c4a26), hexColour(0x58692f), noise.medium * 1.3f - 0.2f);
    grass = mixColour(grass, hexColour(0x6f6d3e), smoothstep(0.58f, 0.78f, noise.broad) * 0.7f);
    grass = mixColour(grass, hexColour(0x24442a), smoothstep(0.55f, 0.75f, fbm(x / 7.0f, z / 7.0f, 2, 36)) * 0.6f);
    grass *= 0.74f + 0.5f * valueNoise(x / 2.2f, z / 2.2f, 37) * (0.7f + 0.3f * noise.fine);
    const float drift = smoothstep(0.6f, 0.8f, fbm(x / 10.0f, z / 10.0f, 3, 38));
    const int fx = static_cast<int>(std::floor(x * 5.0f)), fz = static_cast<int>(std::floor(z * 5.0f));
    if (drift > 0.0f && hash2(fx, fz, 39) < 0.22f * drift) {
        const glm::vec3 bloom = hash2(fx, fz, 40) < 0.65f ? hexColour(0xb8b070) : hexColour(0x8a7cab);
        grass = mixColour(grass, bloom, 0.55f);
    }
    return grass;
}

// Bare earth in patches, trampled around what people use, and worn paths
// between; stones in the grass, each with a dark foot where it sits in the turf.
glm::vec3 withTroddenGround(glm::vec3 colour, float x, float z, const GroundNoise& noise) {
    const glm::vec3 earth =
        mixColour(hexColour(0x4f3b2a), hexColour(0x75603f), noise.medium) * (0.85f + 0.3f * noise.fine);
    colour = mixColour(colour, earth, smoothstep(0.6f, 0.74f, fbm(x / 16.0f, z / 16.0f, 3, 35)) * 0.75f);
    colour = mixColour(colour, earth, padWeight(x, z, false) * (0.55f + 0.4f * noise.medium));
    const float path = 1.0f - smoothstep(0.7f, 1.6f, pathDistance(x, z) + (noise.fine - 0.5f) * 0.8f);
    colour = mixColour(colour, earth * 0.9f, path * 0.85f);
    float stoneTone = 0.0f;
    const float stone = stoneAt(x, z, 2.2f, 0.05f, 0.24f, 46, stoneTone);
    if (stone > 0.0f) {
        const glm::vec3 pebble = mixColour(hexColour(0x4a4741), hexColour(0x767263), stoneTone) * (0.55f + 0.5f * stone);
        colour = mixColour(colour * 0.6f, pebble, smoothstep(0.05f, 0.35f, stone));
    }
    return colour;
}

// Rock: strata in bands of height, cracks, lichen.
glm::vec3 rockColour(float x, float z, float h, float fine) {
    const float strata = h / 2.6f + (fbm(x / 24.0f, z / 24.0f, 2, 41) - 0.5f) * 2.0f;
    const float layer = strata - std::floor(strata);
    const float layerTone = hash2(static_cast<int>(std::floor(strata)), 0, 47);
    glm::vec3 rock = mixColour(hexColour(0x55524c), hexColour(0x969084), fbm(x / 5.0f, z / 9.0f, 3, 34));
    rock = mixColour(rock, hexColour(0x7a6c58), layerTone * 0.5f) * (0.78f + 0.34f * layerTone);
    rock *= 0.62f + 0.38f * smoothstep(0.0f, 0.12f, layer);  // the seam under each layer
    rock *= 0.8f + 0.4f * fine;
    rock *= 1.0f - 0.45f * smoothstep(0.82f, 0.95f, ridged(x / 3.5f, z / 3.5f, 2, 42));  // cracks
    return mixColour(rock, hexColour(0x6e7152), smoothstep(0.66f, 0.82f, fbm(x / 3.0f, z / 3.0f, 2, 43)) * 0.45f);
}

// Crevices dark and crests light, from the ground's own curvature.
float groundRelief(const TerrainGrid& grid, float x, float z, float h) {
    const float e = 2.0f;
    const float curvature = (grid.surfaceHeight(x + e, z) + grid.surfaceHeight(x - e, z) + grid.surfaceHeight(x, z + e) +
                             grid.surfaceHeight(x, z - e) - 4.0f * h) / (e * e);
    return std::clamp(1.0f - curvature * 0.35f, 0.55f, 1.3f);
}

// The gorge's floor beyond the banks is the scree fallen from its walls, with boulders.
glm::vec3 withGorgeFloor(glm::vec3 colour, float x, float z, const glm::vec3& scree, const GroundNoise& noise) {
    const float gorgeDistance = streamDistance(x, z) + (noise.medium - 0.5f) * 3.0f;
    const float gorgeFloor = easternRange(x, z) * smoothstep(6.5f, 9.0f, gorgeDistance) * (1.0f - smoothstep(18.0f, 24.0f, gorgeDistance));
    if (gorgeFloor > 0.0f) {
        float boulderTone = 0.0f;
        const float boulder = stoneAt(x, z, 2.6f, 0.6f, 0.5f, 57, boulderTone);
        glm::vec3 fallen = scree * (0.85f + 0.3f * noise.fine);
        if (boulder > 0.0f)
            fallen = mixColour(fallen * 0.6f, mixColour(hexColour(0x4f4c46), hexColour(0x8a8475), boulderTone) * (0.6f + 0.5f * boulder),
                               smoothstep(0.05f, 0.3f, boulder));
        colour = mixColour(colour, fallen, std::min(1.0f, 1.4f * gorgeFloor));
    }
    return colour;
}

// The stream's banks: wet gravel and rounded stones, dark at the waterline.
glm::vec3 withStreamBanks(glm::vec3 colour, float x, float z, const GroundNoise& noise) {
    if (x <= streamStartX - 20.0f)
        return colour;
    const glm::vec3 gravel =
        mixColour(hexColour(0x3b3831), hexColour(0x5f5a4c), noise.fine) * (0.85f + 0.2f * noise.medium);
    const float reach = smoothstep(streamStartX - 14.0f, streamStartX + 8.0f, x);
    const float d = streamDistance(x, z) + (noise.fine - 0.5f) * 1.5f;
    const float bank = (1.0f - smoothstep(5.0f, 8.5f, d)) * reach;
    glm::vec3 shore = gravel;
    float stoneTone = 0.0f;
    const float cobble = stoneAt(x, z, 1.1f, 0.9f, 0.42f, 48, stoneTone);
    if (cobble > 0.0f)
        shore = mixColour(shore * 0.7f, mixColour(hexColour(0x5a5750), hexColour(0x9a9484), stoneTone) * (0.6f + 0.5f * cobble),
                          smoothstep(0.05f, 0.3f, cobble));
    const float wet = 1.0f - smoothstep(5.2f, 7.0f, d);
    shore = mixColour(shore, shore * glm::vec3(0.5f, 0.53f, 0.58f), wet);
    return mixColour(colour, shore, bank);
}

// Ground colour from the same height, slope and noise everywhere, so the
// two meshes' textures meet without a seam. Everything the eye should find
// in the ground at middle distance is baked in here (grass, earth, flowers,
// stones, paths, rock strata, crevices, wet banks): the lit pass reads it in
// the one map fetch it pays for anyway.
glm::vec3 groundColour(const TerrainGrid& grid, float x, float z) {
    const float h = grid.surfaceHeight(x, z);
    const glm::vec3 n = grid.surfaceNormal(x, z);
    const float slope = 1.0f - n.y;
    const GroundNoise noise{valueNoise(x * 1.7f, z * 1.7f, 31), fbm(x / 12.0f, z / 12.0f, 3, 32),
                            valueNoise(x / 60.0f, z / 60.0f, 33)};
    const float fine = noise.fine, medium = noise.medium;

    glm::vec3 colour = withTroddenGround(meadow(x, z, noise), x, z, noise);
    const glm::vec3 rock = rockColour(x, z, h, fine);
    // Scree: pale broken stone gathering under the faces.
    const glm::vec3 scree = mixColour(hexColour(0x55524b), hexColour(0x7d786c), fine) * (0.8f + 0.3f * medium);
    const float mountain = smoothstep(12.0f, 30.0f, h);
    colour = mixColour(colour, scree, smoothstep(0.14f, 0.3f, slope + (medium - 0.5f) * 0.2f) * mountain);
    colour = withGorgeFloor(colour, x, z, scree, noise);
    colour = mixColour(colour, rock, smoothstep(0.26f, 0.42f, slope + (medium - 0.5f) * 0.15f));
    colour = mixColour(colour, rock, smoothstep(95.0f, 115.0f, h + medium * 10.0f));
    // Faces turned to the brighter north-western sky weather paler (the lit
    // programs' sky axis, along the ground; 0.525 is about its length there).
    const float weathering = 1.0f + 0.32f * glm::dot(glm::vec2(n.x, n.z), glm::vec2(kSkyAxis.x, kSkyAxis.z)) / 0.525f;
    const float relief = groundRelief(grid, x, z, h);
    colour *= mixColour(glm::vec3(1.0f), glm::vec3(relief * weathering), smoothstep(4.0f, 20.0f, h));
    // The knoll that props up shield 4 is a weathered boulder.
    colour = mixColour(colour, rock, 1.0f - smoothstep(1.2f, 3.8f, glm::length(glm::vec2(x, z) - glm::vec2(52.5f, 57.0f)) + (fine - 0.5f)));
    const glm::vec3 snow = hexColour(0xdde4ec) * (0.92f + 0.08f * fine);
    colour = mixColour(colour, snow, smoothstep(135.0f, 150.0f, h + medium * 12.0f) * (1.0f - smoothstep(0.45f, 0.7f, slope)));
    return withStreamBanks(colour, x, z, noise);
}

// The part's colour where its unwrapped texture coordinates draw each texel.
Image bakeGroundTexture(const TerrainGrid& grid, const PartUnwrap& unwrap, int size) {
    Image image(size, size, 3);
    forEachUnwrappedTexel(grid, unwrap, size,
                          [&](int px, int py, float x, float z) { image.set(px, py, groundColour(grid, x, z)); });
    return image;
}

// The stream's ripples, repeating over the water's texture coordinates (u
// along the flow, ten units per repeat; v across): long flow lines and
// short choppy cells. Crests near 1.
float waterRipple(float u, float v) {
    const float flow = tiledFbm(u * 4.0f, v * 32.0f, 4, 3, 41);
    const float chop = tiledFbm(u * 16.0f, v * 16.0f, 16, 3, 42);
    return std::clamp(0.45f * flow + 0.55f * chop, 0.0f, 1.0f);
}

// Small bright crests where the ripples meet: where the firefly's light glints.
float waterGlint(float u, float v) {
    const float crest = 1.0f - std::abs(2.0f * tiledFbm(u * 40.0f, v * 24.0f, 8, 2, 43) - 1.0f);
    return smoothstep(0.8f, 0.95f, crest) * smoothstep(0.35f, 0.6f, waterRipple(u, v));
}

// Dark water, darker than any bank, with the ripples' troughs darker still.
Image waterTexture() {
    Image image(256, 256, 3);
    image.fill([](float u, float v) {
        const float ripple = waterRipple(u, v);
        const glm::vec3 colour = mixColour(hexColour(0x0a161d), hexColour(0x1a3240), smoothstep(0.25f, 0.8f, ripple));
        return glm::vec4(colour, 1.0f);
    });
    return image;
}

// Only the ripples' crests mirror the firefly: its highlight on the water
// breaks into glints that run over the stream as it flies.
Image waterSpecularTexture() {
    Image image(256, 256, 3);
    image.fill([](float u, float v) {
        return glm::vec4(glm::vec3(0.15f + 0.85f * waterGlint(u, v)), 1.0f);
    });
    return image;
}

Image flatImage(const glm::vec3& colour) {
    Image image(4, 4, 3);
    image.fill([&](float, float) { return glm::vec4(colour, 1.0f); });
    return image;
}

// Grass tufts, soil crumbs and pebbles around mid-grey, repeating seamlessly:
// the baked ground colour is too coarse for the close passes over the meadow.
Image groundDetailTexture() {
    Image image(256, 256, 4);
    image.fill([](float u, float v) {
        const float clumps = tiledFbm(u * 8.0f, v * 8.0f, 8, 3, 71);
        const float blades = tiledFbm(u * 48.0f, v * 48.0f, 48, 2, 72);
        const float crumbs = tiledNoise(u * 96.0f, v * 96.0f, 96, 73);
        float shade = 0.5f + (clumps - 0.5f) * 0.22f + (blades - 0.5f) * 0.30f + (crumbs - 0.5f) * 0.12f;
        shade = glm::clamp(shade, 0.22f, 0.78f);
        // A hint of colour: greener tufts, browner hollows.
        const glm::vec3 tint = mixColour(glm::vec3(1.04f, 0.98f, 0.92f), glm::vec3(0.96f, 1.04f, 0.96f), blades);
        return glm::vec4(glm::clamp(tint * shade, glm::vec3(0.0f), glm::vec3(1.0f)), 128.0f / 255.0f);
    });
    return image;
}

// The water as a strip along the stream, in lanes across, its normals
// tilted by a slow swell so the firefly's highlight wanders and breaks up.
MeshData waterStrip() {
    MeshData mesh;
    const float step = 2.0f;
    constexpr int lanes = 4;
    unsigned int previous[lanes + 1] = {};
    for (float x = streamStartX; x <= worldMaxX + 0.01f; x += step) {
        const float zc = streamCentreZ(x);
        // Taper the spring end to a point so the water starts where the bed does.
        const float half = waterHalfWidth * smoothstep(streamStartX, streamStartX + 16.0f, x) + 0.05f;
        const float along = (x - streamStartX) / 10.0f;
        unsigned int current[lanes + 1];
        for (int k = 0; k <= lanes; ++k) {
            const float across = static_cast<float>(k) / lanes;
            const float z = zc - half + 2.0f * half * across;
            const glm::vec3 swell((valueNoise(x / 3.0f, z / 3.0f, 49) - 0.5f) * 0.35f, 1.0f,
                                  (valueNoise(x / 3.0f, z / 3.0f, 50) - 0.5f) * 0.35f);
            current[k] = mesh.addVertex(glm::vec3(x, waterLevel, z) * worldToModel, glm::normalize(swell),
                                        {along, 1.2f * across});
        }
        if (x > streamStartX)
            for (int k = 0; k < lanes; ++k)
                mesh.addQuad(previous[k], previous[k + 1], current[k + 1], current[k]);
        std::copy(current, current + lanes + 1, previous);
    }
    return mesh;
}

// The cells from column firstColumn to lastColumn and row firstRow to
// lastRow (grid lines, inclusive), with the texture coordinates of the
// whole part's unwrap, so tiles of one part read its texture exactly as the
// part in one piece would.
MeshData gridTile(const TerrainGrid& grid, const PartUnwrap& unwrap, size_t firstColumn, size_t lastColumn,
                  size_t firstRow, size_t lastRow) {
    const size_t nx = grid.xs.size();
    MeshData mesh;
    for (size_t j = firstRow; j <= lastRow; ++j) {
        for (size_t i = firstColumn; i <= lastColumn; ++i) {
            const float x = grid.xs[i], z = grid.zs[j];
            mesh.addVertex(glm::vec3(x, grid.heights[j * nx + i], z) * worldToModel, grid.normals[j * nx + i],
                           unwrap.uv(i, j));
        }
    }
    const size_t width = lastColumn - firstColumn + 1;
    for (size_t j = 0; j + firstRow < lastRow; ++j) {
        for (size_t i = 0; i + 1 < width; ++i) {
            const auto a = static_cast<unsigned int>(j * width + i);
            const auto b = a + 1, d = static_cast<unsigned int>((j + 1) * width + i), c = d + 1;
            mesh.addQuad(a, d, c, b);
        }
    }
    return mesh;
}

// The part between two columns as separate square tiles of kLandTileCells
// cells (narrower at the far edges), row by row: the renderer skips the tiles
// the camera cannot see.
void addGridTiles(ModelData& model, const std::string& material, const TerrainGrid& grid, const PartUnwrap& unwrap) {
    const size_t lastRow = grid.zs.size() - 1;
    const size_t firstColumn = unwrap.firstColumn, lastColumn = unwrap.firstColumn + unwrap.columns - 1;
    for (size_t row = 0; row < lastRow; row += kLandTileCells)
        for (size_t column = firstColumn; column < lastColumn; column += kLandTileCells)
            model.addSeparate(material, gridTile(grid, unwrap, column, std::min(column + kLandTileCells, lastColumn),
                                                 row, std::min(row + kLandTileCells, lastRow)));
}

}  // namespace

ModelData buildLandscape(const TerrainGrid& grid) {
    ModelData model;
    const size_t split = highlandColumns;  // the column shared by both meshes
    // Every material names its specular map: a mesh without one would sample
    // whatever an earlier draw left on that texture unit.
    model.addMaterial({"highland", glm::vec3(1.0f), glm::vec3(0.05f), 4.0f, "highland_diffuse.png",
                       "ground_specular.png", "", "ground_detail.png"});
    model.addMaterial({"valley", glm::vec3(1.0f), glm::vec3(0.05f), 4.0f, "valley_diffuse.png",
                       "ground_specular.png", "", "ground_detail.png"});
    model.addMaterial({"water", glm::vec3(1.0f), glm::vec3(0.6f), 64.0f, "water_diffuse.png", "water_specular.png", "",
                       ""});
    const PartUnwrap highland = unwrapPart(grid, 0, split);
    const PartUnwrap valley = unwrapPart(grid, split, grid.xs.size() - 1);
    std::cout << "ground texture stretch at most " << largestStretch(grid, highland) << " (highland), "
              << largestStretch(grid, valley) << " (valley); on the plan's mapping "
              << largestStretch(grid, planPart(grid, 0, split)) << " and "
              << largestStretch(grid, planPart(grid, split, grid.xs.size() - 1)) << std::endl;
    addGridTiles(model, "highland", grid, highland);
    addGridTiles(model, "valley", grid, valley);
    model.add("water", waterStrip());
    model.addImage("highland_diffuse.png", bakeGroundTexture(grid, highland, 1024));
    model.addImage("valley_diffuse.png", bakeGroundTexture(grid, valley, 2048));
    model.addImage("water_diffuse.png", waterTexture());
    model.addImage("ground_detail.png", groundDetailTexture());
    model.addImage("ground_specular.png", flatImage(glm::vec3(0.06f)));
    model.addImage("water_specular.png", waterSpecularTexture());
    return model;
}

namespace {

// The shadow caster's coarse grid: every kShadowCasterStride-th line of the
// drawn grid, clamped so the far edges are kept. Its corners are indexed
// row by row.
struct CoarseGrid {
    std::vector<size_t> columns, rows;

    size_t width() const { return columns.size(); }
    size_t corners() const { return columns.size() * rows.size(); }
};

std::vector<size_t> coarseLines(size_t count) {
    std::vector<size_t> lines;
    for (size_t i = 0; i + 1 < count; i += kShadowCasterStride)
        lines.push_back(i);
    lines.push_back(count - 1);
    return lines;
}

// One coarse cell: column c and row r, and its corners a (c, r), b (c+1, r),
// d (c, r+1) and e (c+1, r+1), split along a-e as the drawn grid is.
struct CoarseCell {
    size_t c, r, a, b, d, e;
};

template <typename Visit>
void forEachCoarseCell(const CoarseGrid& coarse, Visit visit) {
    const size_t width = coarse.width();
    for (size_t r = 0; r + 1 < coarse.rows.size(); ++r) {
        for (size_t c = 0; c + 1 < width; ++c) {
            const size_t a = r * width + c, d = a + width;
            visit(CoarseCell{c, r, a, a + 1, d, d + 1});
        }
    }
}

// Calls visit(u, v, ground) for every drawn vertex the cell covers, edges
// included: (u, v) its place across and down the cell, from 0 to 1.
template <typename Visit>
void forEachVertexUnder(const TerrainGrid& grid, const CoarseGrid& coarse, const CoarseCell& cell, Visit visit) {
    const size_t column0 = coarse.columns[cell.c], column1 = coarse.columns[cell.c + 1];
    const size_t row0 = coarse.rows[cell.r], row1 = coarse.rows[cell.r + 1];
    for (size_t j = row0; j <= row1; ++j) {
        for (size_t i = column0; i <= column1; ++i) {
            const float u = static_cast<float>(i - column0) / static_cast<float>(column1 - column0);
            const float v = static_cast<float>(j - row0) / static_cast<float>(row1 - row0);
            visit(u, v, grid.height(i, j));
        }
    }
}

// Corners start on the ground they stand on. Both grids split their quads
// along the same diagonal and a coarse cell spans whole fine cells, so the
// gap between the two surfaces is linear between fine vertices and is
// checked exactly there. Each corner then drops by the largest rise of the
// triangles around it: no coarse triangle lies above the drawn ground
// anywhere, so the ground cannot shadow itself.
std::vector<float> cornersBelowGround(const TerrainGrid& grid, const CoarseGrid& coarse) {
    const size_t width = coarse.width();
    std::vector<float> corner(coarse.corners());
    for (size_t r = 0; r < coarse.rows.size(); ++r)
        for (size_t c = 0; c < width; ++c)
            corner[r * width + c] = grid.height(coarse.columns[c], coarse.rows[r]);
    std::vector<float> drop(corner.size(), 0.0f);
    forEachCoarseCell(coarse, [&](const CoarseCell& cell) {
        const size_t a = cell.a, b = cell.b, d = cell.d, e = cell.e;
        float riseADE = 0.0f, riseAEB = 0.0f;  // the quad's two triangles, split along a-e
        forEachVertexUnder(grid, coarse, cell, [&](float u, float v, float ground) {
            if (v >= u)
                riseADE = std::max(riseADE, corner[a] + v * (corner[d] - corner[a]) + u * (corner[e] - corner[d]) - ground);
            if (u >= v)
                riseAEB = std::max(riseAEB, corner[a] + u * (corner[b] - corner[a]) + v * (corner[e] - corner[b]) - ground);
        });
        for (size_t vertex : {a, d, e})
            drop[vertex] = std::max(drop[vertex], riseADE);
        for (size_t vertex : {a, e, b})
            drop[vertex] = std::max(drop[vertex], riseAEB);
    });
    for (size_t v = 0; v < corner.size(); ++v)
        corner[v] -= drop[v];
    return corner;
}

// That drop is more than most corners need on craggy ground. Raises every
// corner by a third of what the fine vertices under its triangles leave room
// for (at most three corners share a vertex's room, so the caster stays
// below the ground), a few times over.
void raiseCornersTowardsGround(const TerrainGrid& grid, const CoarseGrid& coarse, std::vector<float>& corner) {
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<float> room(corner.size(), 1e9f);
        forEachCoarseCell(coarse, [&](const CoarseCell& cell) {
            const size_t a = cell.a, b = cell.b, d = cell.d, e = cell.e;
            forEachVertexUnder(grid, coarse, cell, [&](float u, float v, float height) {
                const float ground = height - 1e-3f;
                auto limit = [&](size_t p, size_t q, size_t w, float wp, float wq, float ww) {
                    const float slack = ground - (wp * corner[p] + wq * corner[q] + ww * corner[w]);
                    for (auto [vertex, weight] : {std::pair{p, wp}, std::pair{q, wq}, std::pair{w, ww}})
                        if (weight > 1e-4f)
                            room[vertex] = std::min(room[vertex], std::max(slack, 0.0f) / weight);
                };
                if (v >= u)  // triangle a, d, e
                    limit(a, d, e, 1.0f - v, v - u, u);
                if (u >= v)  // triangle a, e, b
                    limit(a, e, b, 1.0f - u, v, u - v);
            });
        });
        for (size_t v = 0; v < corner.size(); ++v)
            corner[v] += room[v] / 3.0f;
    }
}

MeshData coarseMesh(const TerrainGrid& grid, const CoarseGrid& coarse, const std::vector<float>& corner) {
    const size_t width = coarse.width(), rows = coarse.rows.size();
    MeshData mesh;
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < width; ++c) {
            const glm::vec3 position(grid.xs[coarse.columns[c]], corner[r * width + c], grid.zs[coarse.rows[r]]);
            const glm::vec2 uv(static_cast<float>(c) / static_cast<float>(width - 1),
                               static_cast<float>(r) / static_cast<float>(rows - 1));
            mesh.addVertex(position * worldToModel, glm::vec3(0.0f, 1.0f, 0.0f), uv);
        }
    }
    forEachCoarseCell(coarse, [&](const CoarseCell& cell) {
        mesh.addQuad(static_cast<unsigned int>(cell.a), static_cast<unsigned int>(cell.d),
                     static_cast<unsigned int>(cell.e), static_cast<unsigned int>(cell.b));
    });
    return mesh;
}

}  // namespace

ModelData buildLandscapeShadowCaster(const TerrainGrid& grid) {
    const CoarseGrid coarse{coarseLines(grid.xs.size()), coarseLines(grid.zs.size())};
    std::vector<float> corner = cornersBelowGround(grid, coarse);
    raiseCornersTowardsGround(grid, coarse, corner);
    ModelData model;
    // Opaque: the depth pass drops fragments whose diffuse alpha is below one half.
    model.addMaterial({"ground", glm::vec3(1.0f), glm::vec3(0.0f), 1.0f, "shadow_caster_diffuse.png", "", "", ""});
    model.add("ground", coarseMesh(grid, coarse, corner));
    model.addImage("shadow_caster_diffuse.png", flatImage(glm::vec3(1.0f)));
    return model;
}

bool checkTerrain(const TerrainGrid& grid, float margin) {
    bool sound = true;
    auto checkPath = [&](const char* name, const std::vector<glm::vec3>& path) {
        float lowest = 1e9f;
        glm::vec3 where(0.0f);
        for (const glm::vec3& p : path) {
            const float clearance = p.y - grid.cellTop(p.x, p.z);
            if (clearance < lowest) {
                lowest = clearance;
                where = p;
            }
        }
        std::cout << "  " << name << ": " << path.size() << " points, lowest clearance " << lowest << " at (" << where.x
                  << ", " << where.y << ", " << where.z << ")" << std::endl;
        if (lowest < margin) {
            std::cout << "asset generator: the " << name << " passes within " << margin << " units of the ground" << std::endl;
            sound = false;
        }
    };
    checkPath("camera keys", cameraPositionKeys());
    checkPath("camera flight", interpolatePath(cameraPositionKeys(), 0.025f));
    checkPath("firefly flight", interpolatePath(fireflyKeyPoints, 0.025f));
    checkPath("firefly key points", fireflyKeyPoints);

    for (const GroundPad& pad : groundPads()) {
        const float ground = grid.surfaceHeight(pad.centre.x, pad.centre.y);
        // Objects sink a little into the ground by design, so slightly high ground is fine.
        if (ground < pad.height - 0.12f || ground > pad.height + 0.3f) {
            std::cout << "asset generator: the ground under " << pad.label << " is at " << ground << ", wanted "
                      << pad.height << std::endl;
            sound = false;
        }
    }
    for (const GroundWindow& window : groundWindows()) {
        const float ground = grid.surfaceHeight(window.point.x, window.point.y);
        if (ground < window.lowest || ground > window.highest) {
            std::cout << "asset generator: the ground under " << window.label << " is at " << ground << ", wanted "
                      << window.lowest << " to " << window.highest << std::endl;
            sound = false;
        }
    }
    // The water must stay hidden under the banks at the edges of its strip.
    for (float x = streamStartX + 16.0f; x <= worldMaxX; x += 1.0f) {
        const float zc = streamCentreZ(x);
        for (float side : {-1.0f, 1.0f}) {
            const float bank = grid.surfaceHeight(x, zc + side * waterHalfWidth);
            if (bank < waterLevel + 0.15f) {
                std::cout << "asset generator: the stream's water shows beyond its bank at x = " << x << " (bank " << bank
                          << ")" << std::endl;
                sound = false;
                x = worldMaxX + 1.0f;
                break;
            }
        }
    }
    return sound;
}

bool writeTerrainMap(const TerrainGrid& grid, const std::string& path) {
    const float unitsPerPixel = 0.5f;
    const int width = static_cast<int>((worldMaxX - worldMinX) / unitsPerPixel);
    const int height = static_cast<int>((worldMaxZ - worldMinZ) / unitsPerPixel);
    Image map(width, height, 3);
    const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, 0.8f, -0.4f));
    for (int py = 0; py < height; ++py) {
        const float z = worldMinZ + (static_cast<float>(py) + 0.5f) * unitsPerPixel;  // north (-z) at the top
        for (int px = 0; px < width; ++px) {
            const float x = worldMinX + (static_cast<float>(px) + 0.5f) * unitsPerPixel;
            const float h = grid.surfaceHeight(x, z);
            glm::vec3 colour = groundColour(grid, x, z) * (0.45f + 0.75f * std::max(0.0f, glm::dot(grid.surfaceNormal(x, z), light)));
            if (x > streamStartX && streamDistance(x, z) < waterHalfWidth && h < waterLevel)
                colour = hexColour(0x2a5a80);
            // Contour lines every 5 units (every 25 above 50): where the band changes from the next pixel.
            auto band = [](float height) { return std::floor(height / (height > 50.0f ? 25.0f : 5.0f)); };
            if (band(h) != band(grid.surfaceHeight(x + unitsPerPixel, z)) || band(h) != band(grid.surfaceHeight(x, z + unitsPerPixel)))
                colour *= 0.55f;
            map.set(px, py, colour);
        }
    }
    auto plot = [&](glm::vec2 p, const glm::vec3& colour, int radius) {
        const int cx = static_cast<int>((p.x - worldMinX) / unitsPerPixel), cy = static_cast<int>((p.y - worldMinZ) / unitsPerPixel);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (cx + dx >= 0 && cx + dx < width && cy + dy >= 0 && cy + dy < height && dx * dx + dy * dy <= radius * radius)
                    map.set(cx + dx, cy + dy, colour);
    };
    for (const glm::vec3& p : interpolatePath(cameraPositionKeys(), 0.025f))
        plot({p.x, p.z}, {1.0f, 0.9f, 0.2f}, 1);
    for (const glm::vec3& p : interpolatePath(fireflyKeyPoints, 0.025f))
        plot({p.x, p.z}, {0.3f, 1.0f, 1.0f}, 0);
    for (const MapMark& mark : placementMarks())
        plot(mark.point, {1.0f, 0.1f, 0.1f}, 3);
    return savePng(map, path);
}
