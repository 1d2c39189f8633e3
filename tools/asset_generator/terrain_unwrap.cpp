/*
 * Lays a range of heightfield columns out on the unit square so that texture space follows the
 * length of the ground's surface, which gives steep slopes more texels than a top-down projection
 * would. The mapping starts as that projection and is relaxed like a net of springs until it
 * settles. Its result holds one uv per grid point, row by row. Later steps read it together with
 * the same grid, either to find the world position each texel shows or to measure how unevenly the
 * texels are still spread.
 */
#include "terrain_unwrap.h"

#include <algorithm>
#include <cmath>

namespace {

glm::dvec3 worldPoint(const TerrainGrid& grid, size_t column, size_t row) {
    return {grid.xs[column], grid.height(column, row), grid.zs[row]};
}

// One over the world length of the edge between two grid points.
double edgeWeight(const TerrainGrid& grid, size_t c0, size_t r0, size_t c1, size_t r1) {
    // Short edges pull harder, so at rest an edge's share of the texture grows with its length.
    // With edges of 2 and 4 units the weights are 0.5 and 0.25, and a point between uv 0 and 1
    // rests at 0.25 / 0.75 = 1/3. The floor keeps the weight finite when points coincide.
    return 1.0 / std::max(glm::length(worldPoint(grid, c0, r0) - worldPoint(grid, c1, r1)), 1e-6);
}

}  // namespace

// Both column bounds are inclusive, so 16 to 32 gives 17 columns. The part needs at least two
// columns and two rows, or the divisions by its extent fail. The first row gets v = 1 and the last
// v = 0.
PartUnwrap planPart(const TerrainGrid& grid, size_t firstColumn, size_t lastColumn) {
    PartUnwrap plan;
    plan.firstColumn = firstColumn;
    plan.columns = lastColumn - firstColumn + 1;
    plan.rows = grid.zs.size();
    const double x0 = grid.xs[firstColumn], x1 = grid.xs[lastColumn], z0 = grid.zs.front(), z1 = grid.zs.back();
    for (size_t j = 0; j < plan.rows; ++j)
        for (size_t c = firstColumn; c <= lastColumn; ++c)
            plan.uvs.push_back({(grid.xs[c] - x0) / (x1 - x0), 1.0 - (grid.zs[j] - z0) / (z1 - z0)});
    return plan;
}

PartUnwrap unwrapPart(const TerrainGrid& grid, size_t firstColumn, size_t lastColumn) {
    PartUnwrap unwrap = planPart(grid, firstColumn, lastColumn);
    const size_t width = unwrap.columns, rows = unwrap.rows;

    // Weights of the edge to the right of and below each point (zero past the border).
    std::vector<double> right(width * rows, 0.0), down(width * rows, 0.0);
    for (size_t j = 0; j < rows; ++j) {
        for (size_t i = 0; i < width; ++i) {
            // c counts columns across the whole grid, p indexes the part's own arrays.
            const size_t c = firstColumn + i, p = j * width + i;
            if (i + 1 < width)
                right[p] = edgeWeight(grid, c, j, c + 1, j);
            if (j + 1 < rows)
                down[p] = edgeWeight(grid, c, j, c, j + 1);
        }
    }

    // Successive over-relaxation from the plan's mapping. A border point
    // moves only along its side, as the mean of its neighbours on that side.
    constexpr double kOverRelaxation = 1.9;
    constexpr double kSettled = 1e-9;
    // If the cap is reached first, the mapping is returned as it stands.
    for (int sweep = 0; sweep < 40000; ++sweep) {
        double largestMove = 0.0;
        for (size_t j = 0; j < rows; ++j) {
            const bool topOrBottom = j == 0 || j + 1 == rows;
            for (size_t i = 0; i < width; ++i) {
                const bool leftOrRight = i == 0 || i + 1 == width;
                // Corners pin the square. They would also gather no neighbours below and divide by
                // a zero weight.
                if (topOrBottom && leftOrRight)
                    continue;  // a corner
                // Row neighbours pull and u moves off the left and right
                // sides; column neighbours pull and v moves off the top and bottom.
                const size_t p = j * width + i;
                glm::dvec2 sum(0.0);
                double weights = 0.0;
                auto add = [&](size_t q, double w) {
                    sum += w * unwrap.uvs[q];
                    weights += w;
                };
                // These two tests also keep the neighbour indices inside the part: p - 1 at the
                // left side would be the end of the previous row.
                if (!leftOrRight) {
                    add(p - 1, right[p - 1]);
                    add(p + 1, right[p]);
                }
                if (!topOrBottom) {
                    add(p - width, down[p - width]);
                    add(p + width, down[p]);
                }
                glm::dvec2& uv = unwrap.uvs[p];
                // Steps 1.9 times the way to the weighted mean: from 0.40 with a mean of 0.50 to
                // 0.59. The factor must stay below 2 for the sweeps to converge. Points are
                // updated in place, so later ones in the sweep already see the new values.
                glm::dvec2 move = kOverRelaxation * (sum / weights - uv);
                if (leftOrRight)
                    move.x = 0.0;
                if (topOrBottom)
                    move.y = 0.0;
                uv += move;
                largestMove = std::max(largestMove, std::max(std::abs(move.x), std::abs(move.y)));
            }
        }
        if (largestMove < kSettled)
            break;
    }
    return unwrap;
}

// Calls visit exactly once for each texel of a size by size texture, in cell order rather than row
// by row.
void forEachUnwrappedTexel(const TerrainGrid& grid, const PartUnwrap& unwrap, int size,
                           const std::function<void(int px, int py, float x, float z)>& visit) {
    std::vector<unsigned char> done(static_cast<size_t>(size) * size, 0);
    // Texel centres in the texture's pixel space, where the texel (px, py) sits at (px, py).
    auto pixelPoint = [&](size_t column, size_t row) {
        const glm::dvec2 uv = unwrap.uvs[row * unwrap.columns + column - unwrap.firstColumn];
        // Pixel rows run down while v runs up, hence the flip. At size 4, u from 0 to 1 spans -0.5
        // to 3.5, with centres at 0 to 3.
        return glm::dvec2(uv.x * size - 0.5, (1.0 - uv.y) * size - 0.5);
    };
    auto triangle = [&](const size_t (&corner)[3][2]) {
        glm::dvec2 p[3];
        glm::dvec2 world[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = pixelPoint(corner[k][0], corner[k][1]);
            world[k] = {grid.xs[corner[k][0]], grid.zs[corner[k][1]]};
        }
        // Twice the signed area. Dividing by it below cancels the sign, so either winding works.
        const double area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        if (std::abs(area) < 1e-15)
            return;
        // The bounds round inward to texel centres: 1.2 to 3.7 tests 2 and 3. The slack keeps a
        // centre lying right on the edge.
        const int xMin = std::max(0, static_cast<int>(std::ceil(std::min({p[0].x, p[1].x, p[2].x}) - 1e-7)));
        const int xMax = std::min(size - 1, static_cast<int>(std::floor(std::max({p[0].x, p[1].x, p[2].x}) + 1e-7)));
        const int yMin = std::max(0, static_cast<int>(std::ceil(std::min({p[0].y, p[1].y, p[2].y}) - 1e-7)));
        const int yMax = std::min(size - 1, static_cast<int>(std::floor(std::max({p[0].y, p[1].y, p[2].y}) + 1e-7)));
        for (int py = yMin; py <= yMax; ++py) {
            for (int px = xMin; px <= xMax; ++px) {
                unsigned char& seen = done[static_cast<size_t>(py) * size + px];
                if (seen)
                    continue;
                const glm::dvec2 q(px, py);
                // Barycentric weights of the second and third corners.
                const double b1 = ((q.x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (q.y - p[0].y)) / area;
                const double b2 = ((p[1].x - p[0].x) * (q.y - p[0].y) - (q.x - p[0].x) * (p[1].y - p[0].y)) / area;
                const double b0 = 1.0 - b1 - b2;
                // Slightly below zero, so a centre on a shared edge isn't rejected by both
                // triangles; the done flags then leave it to the first.
                constexpr double kEdge = -1e-9;
                if (b0 < kEdge || b1 < kEdge || b2 < kEdge)
                    continue;
                const glm::dvec2 at = b0 * world[0] + b1 * world[1] + b2 * world[2];
                seen = 1;
                visit(px, py, static_cast<float>(at.x), static_cast<float>(at.y));
            }
        }
    };
    const size_t lastColumn = unwrap.firstColumn + unwrap.columns - 1;
    for (size_t j = 0; j + 1 < unwrap.rows; ++j) {
        for (size_t c = unwrap.firstColumn; c < lastColumn; ++c) {
            // The drawn cell's two triangles, split from (c, j) to (c + 1, j + 1).
            triangle({{c, j}, {c, j + 1}, {c + 1, j + 1}});
            triangle({{c, j}, {c + 1, j + 1}, {c + 1, j}});
        }
    }
    // Every texel centre lies in some cell; rounding at a shared corner could
    // still leave one, which takes the plan's position.
    const double x0 = grid.xs[unwrap.firstColumn], x1 = grid.xs[lastColumn], z0 = grid.zs.front(), z1 = grid.zs.back();
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px)
            if (!done[static_cast<size_t>(py) * size + px])
                visit(px, py, static_cast<float>(x0 + (x1 - x0) * (px + 0.5) / size),
                      static_cast<float>(z0 + (z1 - z0) * (py + 0.5) / size));
}

// Compares each edge's world length with its length in the texture, and returns the largest ratio
// over the mean. Even density gives 1; ratios of 1, 1 and 4 give 4 / 2 = 2.
double largestStretch(const TerrainGrid& grid, const PartUnwrap& unwrap) {
    const size_t lastColumn = unwrap.firstColumn + unwrap.columns - 1;
    const double spanX = grid.xs[lastColumn] - grid.xs[unwrap.firstColumn];
    const double spanZ = grid.zs.back() - grid.zs.front();
    std::vector<double> ratios;
    auto edge = [&](size_t c0, size_t r0, size_t c1, size_t r1) {
        // Scaling by the part's spans makes a level edge under the plain projection come out at 1,
        // and one rising 3 over a run of 4 at 5 / 4 = 1.25.
        const glm::dvec2 d = glm::dvec2(unwrap.uv(c1, r1) - unwrap.uv(c0, r0)) * glm::dvec2(spanX, spanZ);
        ratios.push_back(glm::length(worldPoint(grid, c0, r0) - worldPoint(grid, c1, r1)) / std::max(glm::length(d), 1e-12));
    };
    for (size_t j = 0; j < unwrap.rows; ++j)
        for (size_t c = unwrap.firstColumn; c <= lastColumn; ++c) {
            // Taking only the edges to the right and below counts each grid edge once.
            if (c < lastColumn)
                edge(c, j, c + 1, j);
            if (j + 1 < unwrap.rows)
                edge(c, j, c, j + 1);
        }
    double mean = 0.0;
    for (double r : ratios)
        mean += r;
    mean /= static_cast<double>(ratios.size());
    return *std::max_element(ratios.begin(), ratios.end()) / mean;
}
