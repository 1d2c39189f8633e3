#include "terrain.h"

#include "noise.h"
#include "world_layout.h"

#include "camera/camera_route.h"
#include "camera/path_interpolation.h"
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

}  // namespace

float streamCentreZ(float x) {
    // Control points of the stream's course (world x, z), Catmull-Rom between them.
    static const glm::vec2 course[] = {{-260, 46}, {-200, 44}, {-170, 42}, {-130, 38}, {-100, 36}, {-60, 31},
                                       {-21, 29.8f}, {6, 29.7f}, {35, 34}, {68, 38}, {100, 42}, {140, 40},
                                       {200, 38}, {260, 36}};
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
    const float rim = std::max({smoothstep(-88.0f, -118.0f, z + wobbleX * 0.4f) * 0.75f,
                                smoothstep(134.0f, 190.0f, z + wobbleX),
                                smoothstep(150.0f, 200.0f, x + wobbleZ) * smoothstep(6.0f, 30.0f, d),
                                smoothstep(-462.0f, -515.0f, x + wobbleZ)});
    if (rim > 0.0f) {
        const float peaks = 35.0f + 80.0f * ridged(x / 80.0f, z / 80.0f, 4, 23);
        h += rim * peaks;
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
    // Normals from the grid's own slopes, so lighting matches the drawn surface.
    grid.normals.resize(nx * nz);
    for (size_t j = 0; j < nz; ++j) {
        for (size_t i = 0; i < nx; ++i) {
            const size_t i0 = i > 0 ? i - 1 : i, i1 = i + 1 < nx ? i + 1 : i;
            const size_t j0 = j > 0 ? j - 1 : j, j1 = j + 1 < nz ? j + 1 : j;
            const float dhdx = (grid.height(i1, j) - grid.height(i0, j)) / (grid.xs[i1] - grid.xs[i0]);
            const float dhdz = (grid.height(i, j1) - grid.height(i, j0)) / (grid.zs[j1] - grid.zs[j0]);
            grid.normals[j * nx + i] = glm::normalize(glm::vec3(-dhdx, 1.0f, -dhdz));
        }
    }
    return grid;
}

namespace {

// Ground colour from the same height, slope and noise everywhere, so the
// two meshes' textures meet without a seam.
glm::vec3 groundColour(const TerrainGrid& grid, float x, float z) {
    const float h = grid.surfaceHeight(x, z);
    const glm::vec3 n = grid.surfaceNormal(x, z);
    const float slope = 1.0f - n.y;
    const float fine = valueNoise(x * 1.7f, z * 1.7f, 31);
    const float medium = fbm(x / 12.0f, z / 12.0f, 3, 32);
    const float broad = valueNoise(x / 60.0f, z / 60.0f, 33);

    glm::vec3 grass = mixColour(hexColour(0x34502a), hexColour(0x56692f), medium * 1.3f - 0.2f);
    grass = mixColour(grass, hexColour(0x6d7040), smoothstep(0.62f, 0.8f, broad) * 0.6f);
    grass *= 0.82f + 0.36f * fine;
    glm::vec3 earth = mixColour(hexColour(0x5a4430), hexColour(0x77603f), medium) * (0.85f + 0.3f * fine);
    glm::vec3 rock = mixColour(hexColour(0x5d5a55), hexColour(0x8a857b), fbm(x / 5.0f, z / 9.0f, 3, 34)) * (0.8f + 0.4f * fine);
    const glm::vec3 snow = hexColour(0xdde4ec) * (0.92f + 0.08f * fine);
    const glm::vec3 gravel = mixColour(hexColour(0x3b3831), hexColour(0x5f5a4c), fine) * (0.85f + 0.2f * medium);

    glm::vec3 colour = grass;
    // Trampled earth around what people use: the cabin, the viking, the sign.
    colour = mixColour(colour, earth, padWeight(x, z, false) * (0.55f + 0.4f * medium));
    colour = mixColour(colour, earth, smoothstep(0.55f, 0.75f, fbm(x / 25.0f, z / 25.0f, 3, 35)) * 0.5f);
    colour = mixColour(colour, rock, smoothstep(0.28f, 0.48f, slope + (medium - 0.5f) * 0.15f));
    colour = mixColour(colour, rock, smoothstep(95.0f, 115.0f, h + medium * 10.0f));
    // The knoll that props up shield 4 is a weathered boulder.
    colour = mixColour(colour, rock, 1.0f - smoothstep(1.2f, 3.8f, glm::length(glm::vec2(x, z) - glm::vec2(52.5f, 57.0f)) + (fine - 0.5f)));
    colour = mixColour(colour, snow, smoothstep(135.0f, 150.0f, h + medium * 12.0f) * (1.0f - smoothstep(0.45f, 0.7f, slope)));
    if (x > streamStartX - 20.0f) {
        const float wet = 1.0f - smoothstep(4.5f, 7.5f, streamDistance(x, z) + (fine - 0.5f) * 1.5f);
        colour = mixColour(colour, gravel, wet * smoothstep(streamStartX - 14.0f, streamStartX + 8.0f, x));
    }
    return colour;
}

Image bakeGroundTexture(const TerrainGrid& grid, int size, float x0, float x1, float z0, float z1) {
    Image image(size, size, 3);
    for (int py = 0; py < size; ++py) {
        // Image rows run from the mesh's v = 1 edge (z0) to v = 0 (z1).
        const float z = z0 + (z1 - z0) * (static_cast<float>(py) + 0.5f) / static_cast<float>(size);
        for (int px = 0; px < size; ++px) {
            const float x = x0 + (x1 - x0) * (static_cast<float>(px) + 0.5f) / static_cast<float>(size);
            image.set(px, py, groundColour(grid, x, z));
        }
    }
    return image;
}

Image waterTexture() {
    Image image(256, 256, 3);
    image.fill([](float u, float v) {
        const float ripple = tiledFbm(u * 8.0f, v * 8.0f, 8, 4, 41);
        const glm::vec3 colour = mixColour(hexColour(0x1c3442), hexColour(0x3f6476), ripple * 1.4f - 0.2f);
        return glm::vec4(colour, 1.0f);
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

MeshData waterStrip() {
    MeshData mesh;
    const float step = 4.0f;
    unsigned int previousLeft = 0, previousRight = 0;
    for (float x = streamStartX; x <= worldMaxX + 0.01f; x += step) {
        const float zc = streamCentreZ(x);
        // Taper the spring end to a point so the water starts where the bed does.
        const float half = waterHalfWidth * smoothstep(streamStartX, streamStartX + 16.0f, x) + 0.05f;
        const float along = (x - streamStartX) / 10.0f;
        const unsigned int left = mesh.addVertex(glm::vec3(x, waterLevel, zc - half) * worldToModel, {0, 1, 0}, {along, 0});
        const unsigned int right = mesh.addVertex(glm::vec3(x, waterLevel, zc + half) * worldToModel, {0, 1, 0}, {along, 1.2f});
        if (x > streamStartX)
            mesh.addQuad(previousLeft, previousRight, right, left);
        previousLeft = left;
        previousRight = right;
    }
    return mesh;
}

// The cells from column firstColumn to lastColumn and row firstRow to
// lastRow (grid lines, inclusive). UVs map the whole part
// (partFirstColumn..partLastColumn, all rows) onto [0, 1], so tiles of one
// part read its texture exactly as the part in one piece would.
MeshData gridTile(const TerrainGrid& grid, size_t partFirstColumn, size_t partLastColumn, size_t firstColumn,
                  size_t lastColumn, size_t firstRow, size_t lastRow) {
    const size_t nx = grid.xs.size();
    MeshData mesh;
    const float x0 = grid.xs[partFirstColumn], x1 = grid.xs[partLastColumn], z0 = grid.zs.front(), z1 = grid.zs.back();
    for (size_t j = firstRow; j <= lastRow; ++j) {
        for (size_t i = firstColumn; i <= lastColumn; ++i) {
            const float x = grid.xs[i], z = grid.zs[j];
            const glm::vec2 uv((x - x0) / (x1 - x0), 1.0f - (z - z0) / (z1 - z0));
            mesh.addVertex(glm::vec3(x, grid.heights[j * nx + i], z) * worldToModel, grid.normals[j * nx + i], uv);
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
void addGridTiles(ModelData& model, const std::string& material, const TerrainGrid& grid, size_t firstColumn,
                  size_t lastColumn) {
    const size_t lastRow = grid.zs.size() - 1;
    for (size_t row = 0; row < lastRow; row += kLandTileCells)
        for (size_t column = firstColumn; column < lastColumn; column += kLandTileCells)
            model.addSeparate(material, gridTile(grid, firstColumn, lastColumn, column,
                                                 std::min(column + kLandTileCells, lastColumn), row,
                                                 std::min(row + kLandTileCells, lastRow)));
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
    addGridTiles(model, "highland", grid, 0, split);
    addGridTiles(model, "valley", grid, split, grid.xs.size() - 1);
    model.add("water", waterStrip());
    model.addImage("highland_diffuse.png", bakeGroundTexture(grid, 1024, grid.xs.front(), grid.xs[split], grid.zs.front(), grid.zs.back()));
    model.addImage("valley_diffuse.png", bakeGroundTexture(grid, 2048, grid.xs[split], grid.xs.back(), grid.zs.front(), grid.zs.back()));
    model.addImage("water_diffuse.png", waterTexture());
    model.addImage("ground_detail.png", groundDetailTexture());
    model.addImage("ground_specular.png", flatImage(glm::vec3(0.06f)));
    model.addImage("water_specular.png", flatImage(glm::vec3(0.7f)));
    return model;
}

ModelData buildLandscapeShadowCaster(const TerrainGrid& grid) {
    const size_t nx = grid.xs.size(), nz = grid.zs.size();
    // Every kShadowCasterStride-th grid line, clamped so the far edges are kept.
    auto coarseLines = [](size_t count) {
        std::vector<size_t> lines;
        for (size_t i = 0; i + 1 < count; i += kShadowCasterStride)
            lines.push_back(i);
        lines.push_back(count - 1);
        return lines;
    };
    const std::vector<size_t> columns = coarseLines(nx), rows = coarseLines(nz);
    const size_t width = columns.size();
    // Corners start on the ground they stand on. Both grids split their quads
    // along the same diagonal and a coarse cell spans whole fine cells, so the
    // gap between the two surfaces is linear between fine vertices and is
    // checked exactly there. Each corner then drops by the largest rise of the
    // triangles around it: no coarse triangle lies above the drawn ground
    // anywhere, so the ground cannot shadow itself.
    std::vector<float> corner(width * rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < width; ++c)
            corner[r * width + c] = grid.height(columns[c], rows[r]);
    std::vector<float> drop(corner.size(), 0.0f);
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        for (size_t c = 0; c + 1 < width; ++c) {
            const size_t a = r * width + c, b = a + 1, d = a + width, e = d + 1;
            float riseADE = 0.0f, riseAEB = 0.0f;  // the quad's two triangles, split along a-e
            for (size_t j = rows[r]; j <= rows[r + 1]; ++j) {
                for (size_t i = columns[c]; i <= columns[c + 1]; ++i) {
                    const float u = static_cast<float>(i - columns[c]) / static_cast<float>(columns[c + 1] - columns[c]);
                    const float v = static_cast<float>(j - rows[r]) / static_cast<float>(rows[r + 1] - rows[r]);
                    const float ground = grid.height(i, j);
                    if (v >= u)
                        riseADE = std::max(riseADE, corner[a] + v * (corner[d] - corner[a]) + u * (corner[e] - corner[d]) - ground);
                    if (u >= v)
                        riseAEB = std::max(riseAEB, corner[a] + u * (corner[b] - corner[a]) + v * (corner[e] - corner[b]) - ground);
                }
            }
            for (size_t vertex : {a, d, e})
                drop[vertex] = std::max(drop[vertex], riseADE);
            for (size_t vertex : {a, e, b})
                drop[vertex] = std::max(drop[vertex], riseAEB);
        }
    }
    MeshData mesh;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < width; ++c) {
            const glm::vec3 position(grid.xs[columns[c]], corner[r * width + c] - drop[r * width + c], grid.zs[rows[r]]);
            const glm::vec2 uv(static_cast<float>(c) / static_cast<float>(width - 1),
                               static_cast<float>(r) / static_cast<float>(rows.size() - 1));
            mesh.addVertex(position * worldToModel, glm::vec3(0.0f, 1.0f, 0.0f), uv);
        }
    }
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        for (size_t c = 0; c + 1 < width; ++c) {
            const auto a = static_cast<unsigned int>(r * width + c);
            const auto b = a + 1, d = static_cast<unsigned int>((r + 1) * width + c), e = d + 1;
            mesh.addQuad(a, d, e, b);
        }
    }
    ModelData model;
    // Opaque: the depth pass drops fragments whose diffuse alpha is below one half.
    model.addMaterial({"ground", glm::vec3(1.0f), glm::vec3(0.0f), 1.0f, "shadow_caster_diffuse.png", "", "", ""});
    model.add("ground", mesh);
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
