/*
 * Fills a temporary directory with small shaders and one-triangle models, then makes it the
 * working directory so that relative paths resolve there. The model table is the single source for
 * both the files on disk and the bounds tests compare against. Shader sources are assembled from
 * shared pieces: the lit fragment shaders join one declarations block with a main of their own.
 * Constructing FixtureRunDirectory runs both writers before the directory is entered.
 */
#include "fixture_run_directory.h"

#include <sstream>
#include <stdexcept>

namespace {

// The position in this list, counted from 1, becomes the model's k, so inserting or moving a path
// changes the bounds of those after it. Tests should look bounds up by path and not write them
// down.
const char* const kModelPaths[] = {
    "Resources/Model/land/landscape.obj",        "Resources/Model/cottage/WoodenCabin.obj",
    "Resources/Model/bridge/bridge.obj",         "Resources/Model/Viking/viking_model.obj",
    "Resources/Model/vikings_logo/vikings_logo.obj", "Resources/Model/skeleton/skeleton.obj",
    "Resources/Model/shield/shield1.obj",        "Resources/Model/shield/shield2.obj",
    "Resources/Model/shield/shield3.obj",        "Resources/Model/shield/shield4.obj",
    "Resources/Model/sword/Sword.obj",           "Resources/Model/axe/axe.obj",
    "Resources/Model/axe/vikingAxe.obj",         "Resources/Model/tree/Tree_middle_01.obj",
    "Resources/Model/tree/Pine.obj",             "Resources/Model/firefly/firefly.obj",
    "Resources/Model/cube/sphere.obj",
};

// Triangle (0, 0, 0), (k, 0, 0), (0, 2k, -3k): its bounds are unique per k.
FixtureModel modelNumbered(const char* path, int k) {
    // For k = 2 the corners are (0, 0, 0), (2, 0, 0) and (0, 4, -6), which gives the bounds (0, 0,
    // -6) to (2, 4, 0).
    const float s = static_cast<float>(k);
    return {path, {0.0f, 0.0f, -3.0f * s}, {s, 2.0f * s, 0.0f}};
}

const char* const kObjectVertex = R"(#version 440 core
layout(location = 0) in vec3 aPos;
uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;
void main() { gl_Position = projection * view * model * vec4(aPos, 1.0); }
)";

// The lit uniforms; every member feeds the colour so none is optimised away.
const char* const kLitDeclarations = R"(#version 440 core
struct DirLight { vec3 direction; vec3 ambient; vec3 diffuse; vec3 specular; };
struct PointLight {
    vec3 position; vec3 ambient; vec3 diffuse; vec3 specular;
    float constant; float linear; float quadratic;
};
uniform DirLight dirLight;
uniform PointLight pointLights[11];
uniform vec3 viewPos;
uniform bool fog;
uniform bool NormalMappingEnabled;
out vec4 FragColor;
vec3 litTerms() {
    vec3 sum = viewPos + dirLight.direction + dirLight.ambient + dirLight.diffuse + dirLight.specular;
    for (int i = 0; i < 11; ++i)
        sum += pointLights[i].position + pointLights[i].ambient + pointLights[i].diffuse + pointLights[i].specular
             + vec3(pointLights[i].constant + pointLights[i].linear + pointLights[i].quadratic);
    if (fog) sum += vec3(1.0);
    if (NormalMappingEnabled) sum += vec3(2.0);
    return sum;
}
)";

// Has no #version line because it is appended to kLitDeclarations, which starts with one and
// defines litTerms().
const char* const kLitMain = R"(
void main() { FragColor = vec4(litTerms(), 1.0); }
)";

// Also appended to kLitDeclarations. The colour has no visual meaning: it sums the shadow uniforms
// and a cube map sample so that all of them stay active after linking.
const char* const kShadowMain = R"(
uniform vec4 lightPos;
uniform float near_plane;
uniform float far_plane;
uniform float fogDensity;
uniform samplerCube cubemap_tex;
void main() {
    vec3 shadow = lightPos.xyz * lightPos.w + vec3(near_plane + far_plane + fogDensity);
    FragColor = vec4(litTerms() + shadow + texture(cubemap_tex, vec3(1.0)).rgb, 1.0);
}
)";

// Follows the same scheme, but its sampler is named environmentMap where the shadow variant has
// cubemap_tex.
const char* const kEnvironmentMain = R"(
uniform float fogDensity;
uniform samplerCube environmentMap;
void main() { FragColor = vec4(litTerms() + vec3(fogDensity) + texture(environmentMap, vec3(1.0)).rgb, 1.0); }
)";

const char* const kBasicFragment = R"(#version 440 core
out vec4 FragColor;
void main() { FragColor = vec4(1.0); }
)";

const char* const kDepthVertex = R"(#version 440 core
layout(location = 0) in vec3 aPos;
uniform mat4 model;
void main() { gl_Position = model * vec4(aPos, 1.0); }
)";

// Sends each triangle to the six cube map faces by layer, hence 6 * 3 = 18 vertices at most.
// FragPos keeps the position from before the face matrix, since the fragment stage measures a
// distance with it.
const char* const kDepthGeometry = R"(#version 440 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 18) out;
uniform mat4 shadowMatrices[6];
out vec4 FragPos;
void main() {
    for (int face = 0; face < 6; ++face) {
        gl_Layer = face;
        for (int i = 0; i < 3; ++i) {
            FragPos = gl_in[i].gl_Position;
            gl_Position = shadowMatrices[face] * FragPos;
            EmitVertex();
        }
        EndPrimitive();
    }
}
)";

// Writes the distance to the light as a fraction of far_plane: a fragment 5 units away with
// far_plane 25 stores 0.2. lightPos is a vec3 here but a vec4 in kShadowMain, so the two need
// different uniform calls.
const char* const kDepthFragment = R"(#version 440 core
in vec4 FragPos;
uniform vec3 lightPos;
uniform float far_plane;
void main() { gl_FragDepth = length(FragPos.xyz - lightPos) / far_plane; }
)";

// Uses no matrices: positions are taken directly as clip coordinates.
const char* const kBoxVertex = R"(#version 440 core
layout(location = 0) in vec3 aPos;
void main() { gl_Position = vec4(aPos, 1.0); }
)";

}  // namespace

const std::vector<FixtureModel>& fixtureModels() {
    // Built on the first call and kept until the program ends, so references to the list and its
    // entries stay valid.
    static const std::vector<FixtureModel> models = [] {
        std::vector<FixtureModel> list;
        int k = 1;
        for (const char* path : kModelPaths)
            list.push_back(modelNumbered(path, k++));
        return list;
    }();
    return models;
}

// Paths are compared as exact strings, so a different spelling of the same file, such as one with
// a leading "./", is not found and throws.
const FixtureModel& fixtureModel(const std::string& path) {
    for (const FixtureModel& model : fixtureModels())
        if (model.path == path)
            return model;
    throw std::invalid_argument("no fixture model " + path);
}

void writeFixtureShaders(const std::filesystem::path& dir) {
    const std::filesystem::path shaders = dir / "Shader";
    // The three lit programs share one source pair and differ in file name alone.
    const std::string lit = std::string(kLitDeclarations) + kLitMain;
    for (const char* stem : {"Light", "TreeShader", "Firefly"}) {
        writeTextFile(shaders / (std::string(stem) + ".vs"), kObjectVertex);
        writeTextFile(shaders / (std::string(stem) + ".fs"), lit);
    }
    writeTextFile(shaders / "ShadowMapShader.vs", kObjectVertex);
    writeTextFile(shaders / "ShadowMapShader.fs", std::string(kLitDeclarations) + kShadowMain);
    writeTextFile(shaders / "EnvironmentMapShader.vs", kObjectVertex);
    writeTextFile(shaders / "EnvironmentMapShader.fs", std::string(kLitDeclarations) + kEnvironmentMain);
    writeTextFile(shaders / "BasicShading.vs", kObjectVertex);
    writeTextFile(shaders / "BasicShading.fs", kBasicFragment);
    // The one program here with a geometry stage, which is why it has three files.
    writeTextFile(shaders / "TestDepthShader.vs", kDepthVertex);
    writeTextFile(shaders / "TestDepthShader.gs", kDepthGeometry);
    writeTextFile(shaders / "TestDepthShader.fs", kDepthFragment);
    writeTextFile(shaders / "boundingBox.vert", kBoxVertex);
    writeTextFile(shaders / "boundingBox.frag", kBasicFragment);
}

void writeFixtureModels(const std::filesystem::path& dir) {
    for (const FixtureModel& model : fixtureModels()) {
        const std::filesystem::path obj = dir / model.path;
        const std::string material = obj.stem().string() + ".mtl";
        // One corner of the triangle is the origin, so b.x, b.y and a.z are the only bounds that
        // are not zero and suffice to rebuild it. The third path (k = 3) gets "v 3 0 0" and "v 0 6
        // -9". Faces use the "position//normal" form because there are no texture coordinates.
        const glm::vec3 a = model.boundsMin, b = model.boundsMax;
        std::ostringstream text;
        text << "mtllib " << material << "\n"
             << "v 0 0 0\n"
             << "v " << b.x << " 0 0\n"
             << "v 0 " << b.y << " " << a.z << "\n"
             << "vn 0 0 1\n"
             << "usemtl plain\n"
             << "f 1//1 2//1 3//1\n";
        writeTextFile(obj, text.str());
        // Written beside the model, since mtllib names the file without a folder.
        writeTextFile(obj.parent_path() / material, "newmtl plain\nKd 0.8 0.8 0.8\n");
    }
}

namespace {

// Returns the path it has just filled, so the work can be done inside a member initializer.
const std::filesystem::path& populated(const TempDir& dir) {
    writeFixtureShaders(dir.path());
    writeFixtureModels(dir.path());
    return dir.path();
}

}  // namespace

// Relies on dir_ being declared before workingDirectory_: the folder exists when it is filled and
// entered, and on destruction workingDirectory_ goes first. Swapping the two members would break
// both.
FixtureRunDirectory::FixtureRunDirectory() : workingDirectory_(populated(dir_)) {}
