// Tier 2: the drawn ground comes as tiles (so the lit pass can skip those out
// of view) that together hold every cell of the height grid exactly once.
#include "gpu/model.h"

#include "gl_test.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>
#include <string>

namespace {

// The ground's footprint in model units (world units / 15) and its grid.
constexpr double kFootprintArea = (200.0 + 520.0) * (200.0 + 120.0) / (15.0 * 15.0);
constexpr size_t kGridCells = 256 * 256;
constexpr double kMostGroundPerTexel = 6.0;

bool isGround(const Mesh& mesh) {
    for (const Texture& texture : mesh.textures)
        if (texture.path.find("highland_diffuse") != std::string::npos ||
            texture.path.find("valley_diffuse") != std::string::npos)
            return true;
    return false;
}

TEST_F(GLTest, LandTilesHoldEveryGridCellOnce) {
    testing::internal::CaptureStdout();
    const Model model("Resources/Model/land/landscape.obj");
    testing::internal::GetCapturedStdout();

    size_t tiles = 0, triangles = 0, largestTile = 0;
    double area = 0.0;
    for (const Mesh& mesh : model.meshes) {
        if (!isGround(mesh))
            continue;
        ++tiles;
        const size_t count = mesh.indices.size() / 3;
        triangles += count;
        largestTile = std::max(largestTile, count);
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const glm::vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                            c = mesh.vertices[mesh.indices[i + 2]].position;
            // Counter-clockwise seen from above: positive area in the xz plane.
            const double signedArea = 0.5 * ((c.x - a.x) * (b.z - a.z) - (b.x - a.x) * (c.z - a.z));
            EXPECT_GT(signedArea, 0.0) << "ground triangle " << i / 3 << " faces down or is degenerate";
            area += signedArea;
        }
    }
    EXPECT_GE(tiles, 16u);
    EXPECT_LE(largestTile * 16, triangles) << "a tile too large to be skipped often";
    EXPECT_EQ(triangles, 2 * kGridCells);
    EXPECT_NEAR(area, kFootprintArea, kFootprintArea * 1e-4);
    EXPECT_TRUE(drainGLErrors().empty());
}

// The ground's texture coordinates follow its surface: no cell is folded
// over (every triangle of a part turns the same way in the texture), and no
// triangle, however steep, spreads its texture over much more ground than
// the part's typical one. Measured: at most 2.5 times in the highland and
// 4.5 in the valley; the plan's mapping gave the valley's cliffs 8.1.
TEST_F(GLTest, GroundTextureFollowsTheSurface) {
    testing::internal::CaptureStdout();
    const Model model("Resources/Model/land/landscape.obj");
    testing::internal::GetCapturedStdout();

    std::map<std::string, std::vector<double>> groundPerTexel;  // per part: world area over texture area
    for (const Mesh& mesh : model.meshes) {
        if (!isGround(mesh))
            continue;
        const std::string part = mesh.textures.front().path;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Vertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                         &c = mesh.vertices[mesh.indices[i + 2]];
            const double world = 0.5 * glm::length(glm::cross(b.position - a.position, c.position - a.position));
            const glm::vec2 u = b.texCoords - a.texCoords, v = c.texCoords - a.texCoords;
            const double texture = 0.5 * (static_cast<double>(u.x) * v.y - static_cast<double>(u.y) * v.x);
            // The loader flips v: the plan's orientation is negative in the texture.
            EXPECT_LT(texture, 0.0) << part << " triangle " << i / 3 << " is folded over in the texture";
            groundPerTexel[part].push_back(world / std::max(std::abs(texture), 1e-20));
        }
    }
    ASSERT_EQ(groundPerTexel.size(), 2u);
    for (auto& [part, ratios] : groundPerTexel) {
        std::sort(ratios.begin(), ratios.end());
        const double typical = ratios[ratios.size() / 2];
        std::cout << part << ": at most " << ratios.back() / typical << " times the typical ground per texel"
                  << std::endl;
        EXPECT_LE(ratios.back() / typical, kMostGroundPerTexel) << part;
    }
}

}  // namespace
