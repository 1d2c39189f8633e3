#pragma once

#include "terrain.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

// Texture coordinates for one part of the landscape's grid (a run of columns,
// all rows) that follow the surface instead of its plan: a steep face gets as
// many texels down its height as a gentle slope of the same length, so the
// baked colour and the tiling detail are not drawn out into streaks there.
//
// Each coordinate is the weighted mean of its four grid neighbours, each
// weighted by one over the length of the edge to it in the world: along one
// grid line this spaces the coordinates by the edges' true lengths, and as a
// convex combination with the part's rectangle held as the border it never
// folds a cell. The border's corners stay at the corners of [0, 1]²; the
// rest of the border slides along its side, so the cliffs at the world's rim
// are spread out too. On flat ground the plan's mapping is the solution.
struct PartUnwrap {
    size_t firstColumn = 0, columns = 0, rows = 0;  // grid lines, inclusive counts
    std::vector<glm::dvec2> uvs;                     // row by row, v = 1 at the grid's first row

    glm::vec2 uv(size_t column, size_t row) const {
        return glm::vec2(uvs[row * columns + column - firstColumn]);
    }
};

// The plan's mapping: the part's rectangle in x and z onto [0, 1]².
PartUnwrap planPart(const TerrainGrid& grid, size_t firstColumn, size_t lastColumn);
PartUnwrap unwrapPart(const TerrainGrid& grid, size_t firstColumn, size_t lastColumn);

// Calls visit(px, py, x, z) once for every texel of a size x size image
// (rows top first, v = 1 at the top) with the world position the unwrapped
// part draws that texel at: the ground's point under the texel's centre.
void forEachUnwrappedTexel(const TerrainGrid& grid, const PartUnwrap& unwrap, int size,
                           const std::function<void(int px, int py, float x, float z)>& visit);

// The largest ratio of an edge's length in the world to its length in the
// texture, over the part's mean ratio: 1 for a mapping without stretch.
double largestStretch(const TerrainGrid& grid, const PartUnwrap& unwrap);
