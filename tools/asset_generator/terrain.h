#pragma once

#include "obj_writer.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

// The ground in world units: valley floor near y = 0 with a stream, the
// plateau under the start of the flight, mountains around, and pads under
// every placed object.
float terrainHeight(float x, float z);
float streamCentreZ(float x);

// Heights sampled on the landscape's grid: what is actually drawn.
struct TerrainGrid {
    std::vector<float> xs, zs;  // world coordinates of columns and rows
    std::vector<float> heights;
    std::vector<glm::vec3> normals;

    float height(size_t i, size_t j) const { return heights[j * xs.size() + i]; }
    // Height of the drawn triangles at (x, z), and the highest corner of the cell there.
    float surfaceHeight(float x, float z) const;
    float cellTop(float x, float z) const;
    glm::vec3 surfaceNormal(float x, float z) const;
};

TerrainGrid buildTerrainGrid();

// landscape.obj: the heightfield split into a valley and a western highland
// part with baked colour textures, each part written as square tiles of
// kLandTileCells grid cells (one OBJ object each), and the stream's water. Model units are
// world units / 15 (the scene scales the land by 15).
constexpr size_t kLandTileCells = 16;
ModelData buildLandscape(const TerrainGrid& grid);

// landscape_shadow.obj: the ground as the shadow depth pass sees it, on a grid
// kShadowCasterStride times coarser in each direction and nowhere above the
// drawn ground (so the ground never shadows itself), without the water.
constexpr size_t kShadowCasterStride = 4;
ModelData buildLandscapeShadowCaster(const TerrainGrid& grid);

// Checks that the camera's and the firefly's flights stay above the drawn
// ground by `margin`, and that every pad and window holds. Prints findings;
// returns false on any violation.
bool checkTerrain(const TerrainGrid& grid, float margin);

// A top-down colour map with the stream, placements and flight paths marked.
bool writeTerrainMap(const TerrainGrid& grid, const std::string& path);
