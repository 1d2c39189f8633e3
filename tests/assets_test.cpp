// The generated village loads through Model: every path the scene names,
// with meshes, textures and no loader or OpenGL error.
#include "gpu/model.h"

#include "gl_test.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> scenePaths = {
    "land/landscape.obj",     "cottage/WoodenCabin.obj", "bridge/bridge.obj",  "Viking/viking_model.obj",
    "vikings_logo/vikings_logo.obj", "skeleton/skeleton.obj", "shield/shield1.obj", "shield/shield2.obj",
    "shield/shield3.obj",     "shield/shield4.obj",      "sword/Sword.obj",    "axe/axe.obj",
    "axe/vikingAxe.obj",      "tree/Tree_middle_01.obj", "tree/Pine.obj",      "firefly/firefly.obj",
    "cube/sphere.obj",        "land/landscape_shadow.obj",
};

bool hasTexture(const Mesh& mesh, const std::string& type) {
    return std::any_of(mesh.textures.begin(), mesh.textures.end(), [&](const Texture& t) { return t.type == type; });
}

// A texture whose texels are all alike must be a single texel: the lit
// program's software renderer samples a one-texel map without filtering
// between mip levels, at the same colour.
void expectFlatTexturesAreOneTexel(const Model& model) {
    std::vector<unsigned int> seen;
    for (const Mesh& mesh : model.meshes)
        for (const Texture& texture : mesh.textures) {
            if (std::find(seen.begin(), seen.end(), texture.id) != seen.end())
                continue;
            seen.push_back(texture.id);
            glBindTexture(GL_TEXTURE_2D, texture.id);
            GLint width = 0, height = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
            std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            const bool flat = std::all_of(texels.begin(), texels.end(), [&](std::uint32_t t) { return t == texels.front(); });
            if (flat) {
                EXPECT_EQ(width * height, 1) << texture.path << " is one colour over " << width << "x" << height;
            }
        }
    glBindTexture(GL_TEXTURE_2D, 0);
}

class GeneratedModel : public GLTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(GeneratedModel, LoadsWithTexturedMeshesAndNoErrors) {
    const std::string path = "Resources/Model/" + GetParam();
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " was not generated (build the assets target)";
    testing::internal::CaptureStdout();
    const Model model(path);
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    EXPECT_EQ(output.find("Loading ERROR!"), std::string::npos);
    EXPECT_TRUE(drainGLErrors().empty());
    ASSERT_FALSE(model.meshes.empty());
    for (const Mesh& mesh : model.meshes) {
        EXPECT_TRUE(hasTexture(mesh, "texture_diffuse"));
        EXPECT_FALSE(mesh.indices.empty());
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        // Assimp computed tangents from our UVs: none may be missing.
        EXPECT_NE(mesh.vertices.front().tangent, glm::vec3(0.0f));
    }
    expectFlatTexturesAreOneTexel(model);
    const glm::vec3 size = model.boundsMax - model.boundsMin;
    EXPECT_GT(size.x, 0.0f);
    EXPECT_GT(size.y, 0.0f);
    EXPECT_GT(size.z, 0.0f);

    // Every image is 8-bit RGB or RGBA: the loader uploads its format as the
    // internal format, so nothing else would make a texture.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("type: ", 0) == 0) {
            EXPECT_EQ(line, "type: 5121");
        }
        if (line.rfind("format: ", 0) == 0) {
            EXPECT_TRUE(line == "format: 6407" || line == "format: 6408") << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SceneModels, GeneratedModel, ::testing::ValuesIn(scenePaths),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

// The cabin shows off normal and specular maps; its logs carry both.
TEST_F(GLTest, CabinLogsHaveNormalAndSpecularMaps) {
    testing::internal::CaptureStdout();
    const Model cabin("Resources/Model/cottage/WoodenCabin.obj");
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(cabin.meshes.empty());
    const bool anyFullyMapped = std::any_of(cabin.meshes.begin(), cabin.meshes.end(), [](const Mesh& mesh) {
        return hasTexture(mesh, "texture_diffuse") && hasTexture(mesh, "texture_normal") && hasTexture(mesh, "texture_specular");
    });
    EXPECT_TRUE(anyFullyMapped);
}

// Objects stand at the placement origins: the models' bounds put their feet
// or bases where the scene's placements expect the ground.
TEST_F(GLTest, ModelsRestOnTheirOrigins) {
    struct Base {
        const char* path;
        float lowestY;   // expected boundsMin.y, within the tolerance
        float tolerance;
    };
    const Base bases[] = {
        {"Resources/Model/Viking/viking_model.obj", 0.0f, 0.01f},
        {"Resources/Model/tree/Pine.obj", -0.15f, 0.01f},
        {"Resources/Model/cube/sphere.obj", -1.0f, 0.001f},
    };
    for (const Base& base : bases) {
        testing::internal::CaptureStdout();
        const Model model(base.path);
        testing::internal::GetCapturedStdout();
        EXPECT_NEAR(model.boundsMin.y, base.lowestY, base.tolerance) << base.path;
    }
}

}  // namespace
