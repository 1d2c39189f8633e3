// The GLSL programs under Shader/, compiled by the real Shader class and run on
// the real context: interface, depth cube convention, reflection orientation,
// normal-map sign, shadows, fog. Rendered frames are kept as PNGs under
// glsl-renders/ in the build directory for a look by eye.

#include "gl_test.h"
#include "image_fixtures.h"
#include "test_support.h"

#include "gpu/cube_map.h"
#include "gpu/mesh.h"
#include "gpu/model.h"
#include "gpu/shader.h"
#include "lighting/program_defines.h"
#include "lighting/shadow_filter.h"
#include "objects/program_omissions.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- programs

struct ProgramCase {
    const char* kind;
    const char* vertex;    // null: the three-stage depth program
    const char* fragment;
    std::map<std::string, GLenum> uniforms;  // name -> GLSL type, all must be active
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.kind; }

std::map<std::string, GLenum> merged(std::initializer_list<std::map<std::string, GLenum>> parts) {
    std::map<std::string, GLenum> all;
    for (const auto& part : parts)
        all.insert(part.begin(), part.end());
    return all;
}

const std::map<std::string, GLenum> cameraUniforms = {
    {"projection", GL_FLOAT_MAT4}, {"view", GL_FLOAT_MAT4}, {"model", GL_FLOAT_MAT4}};
const std::map<std::string, GLenum> lightUniforms = {
    {"viewPos", GL_FLOAT_VEC3}, {"fog", GL_BOOL},
    {"dirLight.direction", GL_FLOAT_VEC3}, {"dirLight.ambient", GL_FLOAT_VEC3},
    {"dirLight.diffuse", GL_FLOAT_VEC3}, {"dirLight.specular", GL_FLOAT_VEC3},
    {"pointLights[0].position", GL_FLOAT_VEC3}, {"pointLights[0].ambient", GL_FLOAT_VEC3},
    {"pointLights[0].diffuse", GL_FLOAT_VEC3}, {"pointLights[0].specular", GL_FLOAT_VEC3},
    {"pointLights[0].constant", GL_FLOAT}, {"pointLights[0].linear", GL_FLOAT},
    {"pointLights[0].quadratic", GL_FLOAT}};
const std::map<std::string, GLenum> materialUniforms = {
    {"texture_diffuse1", GL_SAMPLER_2D}, {"texture_specular1", GL_SAMPLER_2D},
    {"texture_normal1", GL_SAMPLER_2D}};

std::vector<ProgramCase> programCases() {
    const auto lit = merged({cameraUniforms, lightUniforms, materialUniforms,
                             {{"NormalMappingEnabled", GL_BOOL}}});
    return {
        {"LIGHT_SHADER", "Shader/Light.vs", "Shader/Light.fs", lit},
        {"DEPTH_SHADER", nullptr, nullptr,
         {{"model", GL_FLOAT_MAT4}, {"shadowMatrices[0]", GL_FLOAT_MAT4}, {"shadowMatrices[1]", GL_FLOAT_MAT4},
          {"shadowMatrices[2]", GL_FLOAT_MAT4}, {"shadowMatrices[3]", GL_FLOAT_MAT4},
          {"shadowMatrices[4]", GL_FLOAT_MAT4}, {"shadowMatrices[5]", GL_FLOAT_MAT4},
          {"far_plane", GL_FLOAT}, {"lightPos", GL_FLOAT_VEC3}, {"texture_diffuse1", GL_SAMPLER_2D}}},
        {"SHADOW_SHADER", "Shader/ShadowMapShader.vs", "Shader/ShadowMapShader.fs",
         merged({lit, {{"far_plane", GL_FLOAT}, {"near_plane", GL_FLOAT}, {"lightPos", GL_FLOAT_VEC4},
                       {"fogDensity", GL_FLOAT}, {"cubemap_tex", GL_SAMPLER_CUBE}}})},
        {"TREE_SHADER", "Shader/TreeShader.vs", "Shader/TreeShader.fs", lit},
        {"FIREFLY", "Shader/Firefly.vs", "Shader/Firefly.fs",
         merged({cameraUniforms, lightUniforms, {{"texture_diffuse1", GL_SAMPLER_2D}}})},
        {"BASIC_SHADER", "Shader/BasicShading.vs", "Shader/BasicShading.fs",
         merged({cameraUniforms, {{"texture_diffuse1", GL_SAMPLER_2D}}})},
        {"ENVIRONMENT_SHADER", "Shader/EnvironmentMapShader.vs", "Shader/EnvironmentMapShader.fs",
         merged({cameraUniforms, lightUniforms, materialUniforms,
                 {{"NormalMappingEnabled", GL_BOOL}, {"fogDensity", GL_FLOAT},
                  {"environmentMap", GL_SAMPLER_CUBE}}})},
        {"bounding box", "Shader/boundingBox.vert", "Shader/boundingBox.frag",
         merged({cameraUniforms, {{"color", GL_FLOAT_VEC3}}})},
    };
}

GLuint buildProgram(const char* vertex, const char* fragment) {
    // The lit program's numbers come as defines; the other programs ignore them.
    Shader* shader = vertex ? new Shader(vertex, fragment, litPassDefines()) : new Shader();
    const GLuint program = shader->programId;
    delete shader;  // the record only names the program; the program itself stays
    return program;
}

// Every active uniform, array elements spelled out ("m[0]", "m[1]", ...), with its type.
std::map<std::string, GLenum> activeUniforms(GLuint program) {
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    std::map<std::string, GLenum> result;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        std::string full = name;
        const auto bracket = full.rfind("[0]");
        if (bracket != std::string::npos && bracket + 3 == full.size()) {
            const std::string stem = full.substr(0, bracket);
            for (GLint element = 0; element < size; ++element)
                result[stem + "[" + std::to_string(element) + "]"] = type;
        } else {
            result[full] = type;
        }
    }
    return result;
}

class GlslPrograms : public GLTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(GlslPrograms, CompileLinkCleanlyAndExposeTheirUniforms) {
    const ProgramCase& c = GetParam();
    testing::internal::CaptureStdout();
    const GLuint program = buildProgram(c.vertex, c.fragment);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "") << c.kind;

    GLint linked = 0, logLength = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    ASSERT_EQ(linked, GL_TRUE) << c.kind;
    EXPECT_LE(logLength, 1) << c.kind;  // empty log (the terminator at most)

    const auto active = activeUniforms(program);
    for (const auto& [name, type] : c.uniforms) {
        const auto found = active.find(name);
        ASSERT_NE(found, active.end()) << c.kind << " does not use " << name;
        EXPECT_EQ(found->second, type) << c.kind << ": " << name;
    }
    EXPECT_TRUE(drainGLErrors().empty());
}

// Every input a program reads sits where the mesh upload puts that field:
// 0 position, 1 normal, 2 texture coordinates, 3 tangent, 4 bitangent.
TEST_P(GlslPrograms, AttributesFollowTheVertexLayout) {
    const ProgramCase& c = GetParam();
    testing::internal::CaptureStdout();
    const GLuint program = buildProgram(c.vertex, c.fragment);
    testing::internal::GetCapturedStdout();

    const GLenum layoutTypes[] = {GL_FLOAT_VEC3, GL_FLOAT_VEC3, GL_FLOAT_VEC2, GL_FLOAT_VEC3, GL_FLOAT_VEC3};
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    std::set<GLint> locations;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        const GLint location = glGetAttribLocation(program, name);
        ASSERT_GE(location, 0) << c.kind << ": " << name;
        ASSERT_LT(location, 5) << c.kind << ": " << name << " lies outside the vertex layout";
        EXPECT_EQ(type, layoutTypes[location]) << c.kind << ": " << name << " at location " << location;
        locations.insert(location);
    }
    EXPECT_EQ(locations.count(0), 1u) << c.kind << " reads no position";
    EXPECT_TRUE(drainGLErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(AllKinds, GlslPrograms, ::testing::ValuesIn(programCases()),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             std::string name = info.param.kind;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// ---------------------------------------------------------------- uniforms

void setMat4(GLuint p, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(glGetUniformLocation(p, name), 1, GL_FALSE, glm::value_ptr(m));
}
void setVec3(GLuint p, const std::string& name, glm::vec3 v) {
    glUniform3f(glGetUniformLocation(p, name.c_str()), v.x, v.y, v.z);
}
void setFloat(GLuint p, const std::string& name, float f) { glUniform1f(glGetUniformLocation(p, name.c_str()), f); }
void setInt(GLuint p, const std::string& name, int i) { glUniform1i(glGetUniformLocation(p, name.c_str()), i); }

struct View {
    glm::vec3 eye;
    glm::vec3 target;
    float fovDegrees = 50.0f;  // the main camera's
};

// What the scene's lit draws receive: camera, the zero-coloured directional light
// and the firefly's light as the scene builds it.
void setLitScene(GLuint p, const View& view, float aspect, glm::vec3 light, bool fog, float fogDensity,
                 bool normalMapping) {
    glUseProgram(p);
    setMat4(p, "projection", glm::perspective(glm::radians(view.fovDegrees), aspect, 0.01f, 200.0f));
    setMat4(p, "view", glm::lookAt(view.eye, view.target, glm::vec3(0, 1, 0)));
    setMat4(p, "model", glm::mat4(1.0f));
    setVec3(p, "viewPos", view.eye);
    setInt(p, "fog", fog);
    setFloat(p, "fogDensity", fogDensity);
    setInt(p, "NormalMappingEnabled", normalMapping);
    setVec3(p, "dirLight.direction", {-0.2f, -1.0f, -0.3f});
    for (const char* member : {"dirLight.ambient", "dirLight.diffuse", "dirLight.specular"})
        setVec3(p, member, glm::vec3(0.0f));
    setVec3(p, "pointLights[0].position", light);
    for (const char* member : {"ambient", "diffuse", "specular"})
        setVec3(p, std::string("pointLights[0].") + member, glm::vec3(0.8f));
    setFloat(p, "pointLights[0].constant", 1.0f);
    setFloat(p, "pointLights[0].linear", 0.007f);
    setFloat(p, "pointLights[0].quadratic", 0.0002f);
}

// ---------------------------------------------------------------- geometry

struct Geometry {
    std::vector<Vertex> vertices;
    std::vector<unsigned int> indices;

    // A rectangle facing cross(u, v), counter-clockwise seen from that side.
    // UVs run along u and v, repeating every `tile` world units.
    void quad(glm::vec3 centre, glm::vec3 u, glm::vec3 v, float tile = 0.0f) {
        const glm::vec3 normal = glm::normalize(glm::cross(u, v));
        const auto base = static_cast<unsigned int>(vertices.size());
        const float su = tile > 0 ? glm::length(u) * 2.0f / tile : 1.0f;
        const float sv = tile > 0 ? glm::length(v) * 2.0f / tile : 1.0f;
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
            vertices.push_back({centre + c.x * u + c.y * v, normal,
                                {(c.x + 1) * 0.5f * su, (c.y + 1) * 0.5f * sv},
                                glm::normalize(u), glm::normalize(v)});
        for (unsigned int i : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(base + i);
    }

    // An axis-aligned box; its faces look outwards, or inwards for a room.
    void box(glm::vec3 lo, glm::vec3 hi, bool inwards = false) {
        const glm::vec3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
        const glm::vec3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
        const float s = inwards ? -1.0f : 1.0f;
        quad(c + x, s * -z, y);
        quad(c - x, s * z, y);
        quad(c + y, s * z, x);
        quad(c - y, s * x, z);
        quad(c + z, s * x, y);
        quad(c - z, s * -x, y);
    }

    void sphere(glm::vec3 centre, float radius, int rings = 48, int segments = 96) {
        const auto base = static_cast<unsigned int>(vertices.size());
        for (int r = 0; r <= rings; ++r) {
            const float theta = glm::pi<float>() * r / rings;
            for (int s = 0; s <= segments; ++s) {
                const float phi = glm::two_pi<float>() * s / segments;
                const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), -std::sin(theta) * std::sin(phi));
                vertices.push_back({centre + radius * n, n, {float(s) / segments, 1.0f - float(r) / rings},
                                    glm::vec3(0.0f), glm::vec3(0.0f)});
            }
        }
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                const unsigned int a = base + r * (segments + 1) + s, b = a + segments + 1;
                for (unsigned int i : {a, b, a + 1, a + 1, b, b + 1})
                    indices.push_back(i);
            }
    }
};

// An RGBA8 texture of one level, sampled without filtering.
GLuint nearestTexture(int width, int height, const unsigned char* texels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

GLuint solidTexture(glm::vec4 colour) {
    const unsigned char texel[4] = {static_cast<unsigned char>(colour.r * 255 + 0.5f),
                                    static_cast<unsigned char>(colour.g * 255 + 0.5f),
                                    static_cast<unsigned char>(colour.b * 255 + 0.5f),
                                    static_cast<unsigned char>(colour.a * 255 + 0.5f)};
    return nearestTexture(1, 1, texel);
}

// A planked-looking ground: stripes so that shadows and fog read in the saved frames.
GLuint stripedTexture() {
    std::vector<unsigned char> texels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const unsigned char v = (y / 4) % 2 ? 150 : 120;
            texels.insert(texels.end(), {v, static_cast<unsigned char>(v * 0.85f), static_cast<unsigned char>(v * 0.6f), 255});
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

Mesh upload(const Geometry& g, std::vector<Texture> textures) { return Mesh(g.vertices, g.indices, std::move(textures)); }

Texture diffuse(GLuint id) { return Texture{id, "texture_diffuse", ""}; }
Texture specular(GLuint id) { return Texture{id, "texture_specular", ""}; }

// ---------------------------------------------------------------- targets

struct ColourTarget {
    int width, height;
    GLuint framebuffer = 0, colour = 0, depth = 0;

    ColourTarget(int w, int h) : width(w), height(h) {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }
    ~ColourTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
        glDeleteRenderbuffers(1, &depth);
    }
    ColourTarget(const ColourTarget&) = delete;
    ColourTarget& operator=(const ColourTarget&) = delete;

    void begin() const {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Bottom row first, as GL reads them.
    std::vector<unsigned char> pixels() const {
        std::vector<unsigned char> data(static_cast<size_t>(width) * height * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        return data;
    }
};

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // bottom row first

    glm::vec3 at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
    }
    glm::ivec3 bytes(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Kept for looking at (DevIL takes the rows bottom first, as GL reads them).
    void save(const std::string& name) const {
        writeImage(std::filesystem::current_path() / "glsl-renders" / name, width, height, IL_RGBA, rgba);
    }
};

Image grab(const ColourTarget& target) { return Image{target.width, target.height, target.pixels()}; }

float brightness(glm::vec3 c) { return c.r + c.g + c.b; }

// The shadow map as the scene builds it: 256 x 256 GL_DEPTH_COMPONENT32F faces,
// linear filtering, no compare mode, layered on one framebuffer.
struct DepthCube {
    static constexpr int size = 256;
    static constexpr float farPlane = 500.0f;
    GLuint texture = 0, framebuffer = 0;

    DepthCube() {
        texture = createCubeMap(size, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, GL_LINEAR, "test depth");
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, texture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~DepthCube() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
    DepthCube(const DepthCube&) = delete;
    DepthCube& operator=(const DepthCube&) = delete;

    // One depth pass with the depth program, as the scene driver runs it.
    void render(GLuint depthProgram, glm::vec3 light, const std::vector<const Mesh*>& meshes) const {
        static const glm::vec3 directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        static const glm::vec3 ups[6] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};
        const glm::mat4 projection = glm::perspective(glm::half_pi<float>(), 1.0f, 0.1f, farPlane);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, size, size);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(depthProgram);
        setMat4(depthProgram, "model", glm::mat4(1.0f));
        for (int i = 0; i < 6; ++i)
            setMat4(depthProgram, ("shadowMatrices[" + std::to_string(i) + "]").c_str(),
                    projection * glm::lookAt(light, light + directions[i], ups[i]));
        setFloat(depthProgram, "far_plane", farPlane);
        setVec3(depthProgram, "lightPos", light);
        for (const Mesh* mesh : meshes)
            mesh->draw(depthProgram);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    std::vector<float> face(int i) const {
        std::vector<float> depths(size * size);
        glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
        return depths;
    }
};

// Direction of texel (s, t) of cube face i, by the cube-map addressing rules.
glm::vec3 cubeTexelDirection(int face, int x, int y, int size) {
    const float sc = 2.0f * (x + 0.5f) / size - 1.0f, tc = 2.0f * (y + 0.5f) / size - 1.0f;
    switch (face) {
    case 0: return {1, -tc, -sc};
    case 1: return {-1, -tc, sc};
    case 2: return {sc, 1, tc};
    case 3: return {sc, -1, -tc};
    case 4: return {sc, -tc, 1};
    default: return {-sc, -tc, -1};
    }
}

// ---------------------------------------------------------------- depth cube

class GlslDepthCube : public GLTest {};

// One draw fills all six faces with distance / far_plane, triangles that straddle
// faces included, while the carrier's body around the light and leaf cut-outs
// cast nothing.
TEST_F(GlslDepthCube, OneDrawWritesLinearDistanceIntoAllSixFaces) {
    const GLuint depthProgram = buildProgram(nullptr, nullptr);
    const glm::vec3 light(3.0f, 7.0f, -2.0f);
    // Walls of a room around the light at a different distance on every axis, facing it.
    const glm::vec3 nearCorner(10.0f, 30.0f, 40.0f), farCorner(20.0f, 5.0f, 15.0f);  // +x,+y,+z / -x,-y,-z
    Geometry room;
    room.box(light - farCorner, light + nearCorner, /*inwards=*/true);
    Geometry carrier;  // a firefly-sized body wrapped round its own light
    carrier.box(light - glm::vec3(3.0f), light + glm::vec3(3.0f));
    carrier.sphere(light, 1.2f, 8, 16);
    Geometry leaf;  // fully transparent card facing the light, in front of the +x wall
    leaf.quad(light + glm::vec3(6.0f, 0, 0), {0, 0, 3}, {0, 3, 0});

    const GLuint opaque = solidTexture({1, 1, 1, 1}), cutOut = solidTexture({0.2f, 0.6f, 0.1f, 0.0f});
    const Mesh roomMesh = upload(room, {diffuse(opaque)});
    const Mesh carrierMesh = upload(carrier, {diffuse(opaque)});
    const Mesh leafMesh = upload(leaf, {diffuse(cutOut)});

    DepthCube cube;
    cube.render(depthProgram, light, {&carrierMesh, &leafMesh, &roomMesh});
    ASSERT_TRUE(drainGLErrors().empty());

    for (int face = 0; face < 6; ++face) {
        const std::vector<float> depths = cube.face(face);
        int wrong = 0;
        float worst = 0.0f;
        for (int y = 0; y < DepthCube::size; ++y)
            for (int x = 0; x < DepthCube::size; ++x) {
                const glm::vec3 d = glm::normalize(cubeTexelDirection(face, x, y, DepthCube::size));
                float distance = 1e9f;
                for (int axis = 0; axis < 3; ++axis) {
                    const float wall = d[axis] > 0 ? nearCorner[axis] : farCorner[axis];
                    if (std::abs(d[axis]) > 1e-6f)
                        distance = std::min(distance, wall / std::abs(d[axis]));
                }
                const float error = std::abs(depths[y * DepthCube::size + x] - distance / DepthCube::farPlane);
                worst = std::max(worst, error);
                wrong += error > 2e-4f;
            }
        EXPECT_EQ(wrong, 0) << "face " << face << ", worst error " << worst * DepthCube::farPlane << " units";
    }
}

// The cut-out follows the texture across a leaf card: the half of the card
// whose texels are transparent casts nothing, the opaque half casts. A
// program that read its texture coordinates from another attribute would
// treat the whole card alike.
TEST_F(GlslDepthCube, LeafCutOutFollowsTheTextureCoordinates) {
    const GLuint depthProgram = buildProgram(nullptr, nullptr);
    const glm::vec3 light(0.0f);
    constexpr float wall = 10.0f, card = 6.0f;
    Geometry room;
    room.box(light - glm::vec3(wall), light + glm::vec3(wall), /*inwards=*/true);
    Geometry leaf;  // facing the light on +x; u runs along +z
    leaf.quad(light + glm::vec3(card, 0, 0), {0, 0, 3}, {0, 3, 0});

    // Transparent for u < 0.5, opaque beyond.
    const unsigned char texels[] = {40, 160, 20, 0, 40, 160, 20, 0, 40, 160, 20, 255, 40, 160, 20, 255};
    const GLuint halfCut = nearestTexture(4, 1, texels);
    const Mesh roomMesh = upload(room, {diffuse(solidTexture({1, 1, 1, 1}))});
    const Mesh leafMesh = upload(leaf, {diffuse(halfCut)});

    DepthCube cube;
    cube.render(depthProgram, light, {&leafMesh, &roomMesh});
    ASSERT_TRUE(drainGLErrors().empty());

    // The +x face, away from the card's edges and its middle seam.
    const std::vector<float> depths = cube.face(0);
    int cutSamples = 0, keptSamples = 0, wrong = 0;
    for (int y = 0; y < DepthCube::size; ++y)
        for (int x = 0; x < DepthCube::size; ++x) {
            const glm::vec3 d = cubeTexelDirection(0, x, y, DepthCube::size);  // d.x == 1
            const float alongZ = card * d.z, alongY = card * d.y;
            if (std::abs(alongY) > 2.5f || std::abs(alongZ) > 2.5f || std::abs(alongZ) < 0.5f)
                continue;
            const bool cut = alongZ < 0.0f;
            const float expected = (cut ? wall : card) * glm::length(d) / DepthCube::farPlane;
            wrong += std::abs(depths[y * DepthCube::size + x] - expected) > 2e-4f;
            ++(cut ? cutSamples : keptSamples);
        }
    ASSERT_GT(cutSamples, 100);
    ASSERT_GT(keptSamples, 100);
    EXPECT_EQ(wrong, 0) << "of " << cutSamples + keptSamples << " texels behind the card";
}

// ---------------------------------------------------------------- reflections

class GlslReflection : public GLTest {};

// A room whose six walls have six colours is captured the way the reflection
// capture does it (standard cube faces, ordinary perspective), then a mirror
// sphere is viewed from +z: each part of it must show the wall that lies in
// its reflected direction, neither mirrored nor upside down.
TEST_F(GlslReflection, SphereReflectsTheWallInItsReflectedDirection) {
    const char* flatVertex = R"(#version 440 core
        layout (location = 0) in vec3 aPos;
        uniform mat4 projection, view;
        void main() { gl_Position = projection * view * vec4(aPos, 1.0); })";
    const char* flatFragment = R"(#version 440 core
        uniform vec3 colour;
        out vec4 FragColor;
        void main() { FragColor = vec4(colour, 1.0); })";
    TempDir dir;
    writeTextFile(dir / "flat.vs", flatVertex);
    writeTextFile(dir / "flat.fs", flatFragment);
    const GLuint flat = buildProgram((dir / "flat.vs").c_str(), (dir / "flat.fs").c_str());

    struct Wall { glm::vec3 normal; glm::vec3 colour; };
    const Wall walls[6] = {{{1, 0, 0}, {1, 0, 0}}, {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                           {{0, -1, 0}, {1, 1, 0}}, {{0, 0, 1}, {1, 0, 1}}, {{0, 0, -1}, {0, 1, 1}}};
    std::vector<Mesh> wallMeshes;
    for (const Wall& wall : walls) {
        Geometry g;
        const glm::vec3 a = std::abs(wall.normal.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 b = glm::cross(wall.normal, a);
        g.quad(wall.normal * 20.0f, b * 20.0f, a * 20.0f);  // faces the centre
        wallMeshes.push_back(upload(g, {}));
    }

    // The capture: face i = GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, with the capture camera's up vectors.
    GLuint environment = 0;
    glGenTextures(1, &environment);
    glBindTexture(GL_TEXTURE_CUBE_MAP, environment);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
    for (int i = 0; i < 6; ++i)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint captureFramebuffer = 0;
    glGenFramebuffers(1, &captureFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, captureFramebuffer);
    glViewport(0, 0, 64, 64);
    const glm::vec3 directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const glm::vec3 ups[6] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};
    glUseProgram(flat);
    setMat4(flat, "projection", glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 1000.0f));
    for (int i = 0; i < 6; ++i) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, environment, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        setMat4(flat, "view", glm::lookAt(glm::vec3(0), directions[i], ups[i]));
        for (int w = 0; w < 6; ++w) {
            setVec3(flat, "colour", walls[w].colour);
            wallMeshes[w].draw(flat);
        }
    }
    glDeleteFramebuffers(1, &captureFramebuffer);

    const GLuint mirror = buildProgram("Shader/EnvironmentMapShader.vs", "Shader/EnvironmentMapShader.fs");
    Geometry ball;
    ball.sphere(glm::vec3(0), 1.0f);
    const GLuint white = solidTexture({1, 1, 1, 1});
    const Mesh ballMesh = upload(ball, {diffuse(white)});

    ColourTarget target(256, 256);
    target.begin();
    const View view{{0, 0, 4}, {0, 0, 0}, 45.0f};
    setLitScene(mirror, view, 1.0f, glm::vec3(0, 0, 0), false, 0.0f, false);
    setFloat(mirror, "pointLights[0].constant", 0.0f);  // no firefly here: the reflection alone
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_CUBE_MAP, environment);
    setInt(mirror, "environmentMap", 5);
    glEnable(GL_CULL_FACE);
    ballMesh.draw(mirror);
    glDisable(GL_CULL_FACE);
    const Image image = grab(target);
    image.save("reflection.png");
    ASSERT_TRUE(drainGLErrors().empty());

    const glm::mat4 clip = glm::perspective(glm::radians(45.0f), 1.0f, 0.01f, 200.0f) *
                           glm::lookAt(view.eye, view.target, glm::vec3(0, 1, 0));
    struct Probe { const char* where; glm::vec3 surfaceNormal; glm::vec3 expected; };
    const float s = std::sqrt(0.5f);
    const Probe probes[] = {{"centre", {0, 0, 1}, walls[4].colour},  {"right", {s, 0, s}, walls[0].colour},
                            {"left", {-s, 0, s}, walls[1].colour},   {"top", {0, s, s}, walls[2].colour},
                            {"bottom", {0, -s, s}, walls[3].colour}};
    for (const Probe& probe : probes) {
        const glm::vec4 p = clip * glm::vec4(probe.surfaceNormal, 1.0f);
        const int x = static_cast<int>((p.x / p.w * 0.5f + 0.5f) * target.width);
        const int y = static_cast<int>((p.y / p.w * 0.5f + 0.5f) * target.height);
        const glm::vec3 seen = image.at(x, y);
        // The wall whose colour the pixel is closest to in hue.
        const Wall* best = nullptr;
        float bestScore = -1.0f;
        for (const Wall& wall : walls) {
            const float score = glm::dot(glm::normalize(seen), glm::normalize(wall.colour));
            if (score > bestScore) {
                bestScore = score;
                best = &wall;
            }
        }
        EXPECT_EQ(best->colour, probe.expected) << probe.where << " shows (" << seen.r << ", " << seen.g << ", "
                                                << seen.b << ")";
    }
}

// ---------------------------------------------------------------- normal maps

struct TiltCase {
    const char* name;
    glm::vec3 tangentSpaceNormal;  // as authored: x = +u (red), y = up the image (green)
    glm::vec3 expectedLean;        // world direction the shaded normal must lean to
};

class GlslNormalMap : public GLTest, public ::testing::WithParamInterface<TiltCase> {};

// A quad from an OBJ file, imported by the real loader (flipped UVs, Assimp's
// tangents) with a constant normal map that tilts the normal. The quad lies in
// the xy plane facing +z with the image upright: u along +x, v (image up) along +y.
// Two lights mirrored about the quad's normal tell which way the shaded normal leans.
TEST_P(GlslNormalMap, TiltFollowsTheImageAxes) {
    const TiltCase& c = GetParam();
    TempDir dir;
    writeTextFile(dir / "quad.obj",
                  "mtllib quad.mtl\n"
                  "v -2 -2 0\nv 2 -2 0\nv 2 2 0\nv -2 2 0\n"
                  "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                  "vn 0 0 1\n"
                  "usemtl tilted\n"
                  "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n");
    writeTextFile(dir / "quad.mtl", "newmtl tilted\nmap_Kd white.png\nmap_Ks white.png\nmap_Bump normal.png\n");
    writeImage(dir / "white.png", 2, 2, IL_RGBA, std::vector<unsigned char>(16, 255));
    const glm::vec3 n = glm::normalize(c.tangentSpaceNormal);
    const auto encode = [](float v) { return static_cast<unsigned char>((v * 0.5f + 0.5f) * 255.0f + 0.5f); };
    const unsigned char texel[4] = {encode(n.x), encode(n.y), encode(n.z), 255};
    std::vector<unsigned char> normalTexels;
    for (int i = 0; i < 16; ++i)
        normalTexels.push_back(texel[i % 4]);
    writeImage(dir / "normal.png", 2, 2, IL_RGBA, normalTexels);

    testing::internal::CaptureStdout();
    const Model quad((dir / "quad.obj").string());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(quad.meshes.size(), 1u);
    ASSERT_EQ(quad.meshes[0].textures.size(), 3u);

    const GLuint lit = buildProgram("Shader/ShadowMapShader.vs", "Shader/ShadowMapShader.fs");
    ColourTarget target(64, 64);
    const View view{{0, 0, 6}, {0, 0, 0}, 30.0f};
    const auto centreBrightness = [&](glm::vec3 light, bool normalMapping) {
        target.begin();
        setLitScene(lit, view, 1.0f, light, false, 0.0f, normalMapping);
        glUniform4f(glGetUniformLocation(lit, "lightPos"), 0, 0, 0, 0);  // no shadow map here
        quad.draw(lit);
        return brightness(grab(target).at(32, 32));
    };
    const glm::vec3 towards = glm::vec3(0, 0, 3) + 4.0f * c.expectedLean;
    const glm::vec3 away = glm::vec3(0, 0, 3) - 4.0f * c.expectedLean;
    EXPECT_GT(centreBrightness(towards, true), centreBrightness(away, true) + 0.1f);
    EXPECT_NEAR(centreBrightness(towards, false), centreBrightness(away, false), 0.02f);
    EXPECT_TRUE(drainGLErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Tilts, GlslNormalMap,
                         ::testing::Values(TiltCase{"UpTheImage", {0, 0.6f, 0.8f}, {0, 1, 0}},
                                           TiltCase{"DownTheImage", {0, -0.6f, 0.8f}, {0, -1, 0}},
                                           TiltCase{"AlongU", {0.6f, 0, 0.8f}, {1, 0, 0}}),
                         [](const ::testing::TestParamInfo<TiltCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- lit pass

// A yard at village scale drawn the way the frame is: depth pass into the cube map,
// its prefiltered copy, then the lit program with the firefly's light, the shadow
// map on unit 5 and the prefiltered map on unit 6.
class GlslLitPass : public GLTest {
protected:
    static constexpr int width = 480, height = 270;

    GLuint depthProgram = 0, litProgram = 0;
    GLuint groundTexture = 0, woodTexture = 0, glowTexture = 0, shine = 0;
    std::unique_ptr<ShadowFilter> shadowFilter;

    void SetUp() override {
        GLTest::SetUp();
        shadowFilter = std::make_unique<ShadowFilter>(DepthCube::size);
        depthProgram = buildProgram(nullptr, nullptr);
        litProgram = buildProgram("Shader/ShadowMapShader.vs", "Shader/ShadowMapShader.fs");
        groundTexture = stripedTexture();
        woodTexture = solidTexture({0.55f, 0.42f, 0.3f, 1.0f});
        glowTexture = solidTexture({0.85f, 0.95f, 0.35f, 1.0f});  // the firefly's warm yellow-green
        shine = solidTexture({0.3f, 0.3f, 0.3f, 1.0f});
    }

    Mesh ground(float halfSize = 400.0f) const {
        Geometry g;
        g.quad({0, 0, 0}, {0, 0, halfSize}, {halfSize, 0, 0}, 4.0f);
        return upload(g, {diffuse(groundTexture), specular(shine)});
    }

    Image render(const View& view, glm::vec3 light, const std::vector<const Mesh*>& meshes, bool shadows = true,
                 bool fog = false, float fogDensity = 0.015f) const {
        DepthCube cube;
        cube.render(depthProgram, light, meshes);
        shadowFilter->run(cube.texture, DepthCube::farPlane);
        shadowFilter->bindForLitPass();
        ColourTarget target(width, height);
        target.begin();
        setLitScene(litProgram, view, float(width) / height, light, fog, fogDensity, true);
        glUniform4f(glGetUniformLocation(litProgram, "lightPos"), light.x, light.y, light.z, shadows ? 1.0f : 0.0f);
        setFloat(litProgram, "near_plane", 0.1f);
        setFloat(litProgram, "far_plane", DepthCube::farPlane);
        glActiveTexture(GL_TEXTURE5);
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube.texture);
        setInt(litProgram, "cubemap_tex", 5);
        glEnable(GL_CULL_FACE);
        for (const Mesh* mesh : meshes)
            mesh->draw(litProgram);
        glDisable(GL_CULL_FACE);
        EXPECT_TRUE(drainGLErrors().empty());
        return grab(target);
    }

    // Pixel where a world point lands.
    static glm::ivec2 pixelOf(const View& view, glm::vec3 point) {
        const glm::vec4 p = glm::perspective(glm::radians(view.fovDegrees), float(width) / height, 0.01f, 200.0f) *
                            glm::lookAt(view.eye, view.target, glm::vec3(0, 1, 0)) * glm::vec4(point, 1.0f);
        return {static_cast<int>((p.x / p.w * 0.5f + 0.5f) * width), static_cast<int>((p.y / p.w * 0.5f + 0.5f) * height)};
    }
};

// The point light fades with distance as 1 / (constant + linear d +
// quadratic d^2), by the light's own factors: what its diffuse term adds to a
// wall lit head-on (over the wall without it) from 40 units is that ratio of
// what it adds from 4 units.
TEST_F(GlslLitPass, PointLightFadesWithDistanceByItsFactors) {
    struct Factors {
        float constant, linear, quadratic;
    };
    Geometry wall;
    wall.quad({0, 0, 0}, {20, 0, 0}, {0, 20, 0});
    const Mesh wallMesh = upload(wall, {diffuse(solidTexture({0.5f, 0.5f, 0.5f, 1.0f}))});
    const View view{{0, 0, 60}, {0, 0, 0}};

    const auto centreBrightness = [&](const Factors& f, float distance, float diffuseLight) {
        const glm::vec3 light(0, 0, distance);
        DepthCube cube;
        cube.render(depthProgram, light, {&wallMesh});
        shadowFilter->run(cube.texture, DepthCube::farPlane);
        shadowFilter->bindForLitPass();
        ColourTarget target(64, 64);
        target.begin();
        setLitScene(litProgram, view, 1.0f, light, false, 0.0f, false);
        setVec3(litProgram, "pointLights[0].ambient", glm::vec3(0.0f));
        setVec3(litProgram, "pointLights[0].diffuse", glm::vec3(diffuseLight));
        setVec3(litProgram, "pointLights[0].specular", glm::vec3(0.0f));
        setFloat(litProgram, "pointLights[0].constant", f.constant);
        setFloat(litProgram, "pointLights[0].linear", f.linear);
        setFloat(litProgram, "pointLights[0].quadratic", f.quadratic);
        glUniform4f(glGetUniformLocation(litProgram, "lightPos"), light.x, light.y, light.z, 1.0f);
        setFloat(litProgram, "near_plane", 0.1f);
        setFloat(litProgram, "far_plane", DepthCube::farPlane);
        glActiveTexture(GL_TEXTURE5);
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube.texture);
        setInt(litProgram, "cubemap_tex", 5);
        wallMesh.draw(litProgram);
        EXPECT_TRUE(drainGLErrors().empty());
        return brightness(grab(target).at(32, 32));
    };
    const auto added = [&](const Factors& f, float distance) {
        return centreBrightness(f, distance, 0.8f) - centreBrightness(f, distance, 0.0f);
    };

    for (const Factors& f : {Factors{1.0f, 0.007f, 0.0002f}, Factors{1.0f, 0.05f, 0.0f}, Factors{1.0f, 0.0f, 0.0f}}) {
        const auto attenuation = [&](float d) { return 1.0f / (f.constant + f.linear * d + f.quadratic * d * d); };
        const float nearAdded = added(f, 4.0f), farAdded = added(f, 40.0f);
        ASSERT_GT(nearAdded, 0.3f) << "the light adds nothing";
        EXPECT_NEAR(farAdded / nearAdded, attenuation(40.0f) / attenuation(4.0f), 0.03f)
            << "linear " << f.linear << ", quadratic " << f.quadratic;
    }
}

// A crate on open ground: the ground behind it (seen from the light) is dark,
// the shadow starts at the crate's foot, and the open ground is lit.
TEST_F(GlslLitPass, CrateCastsASoftShadowThatTouchesItsFoot) {
    Geometry crate;
    crate.box({-2, 0, -2}, {2, 4, 2});
    const Mesh crateMesh = upload(crate, {diffuse(woodTexture), specular(shine)});
    const Mesh groundMesh = ground();
    const glm::vec3 light(-9.0f, 9.0f, 0.0f);  // shadow falls along +x
    const View view{{14, 12, 16}, {3, 0, 0}};
    const Image image = render(view, light, {&groundMesh, &crateMesh});
    image.save("crate-shadow.png");

    const auto at = [&](glm::vec3 p) { glm::ivec2 px = pixelOf(view, p); return brightness(image.at(px.x, px.y)); };
    const float lit = at({-1.0f, 0, 5.0f});      // as far from the light, in the open
    const float shadowed = at({5.0f, 0, 0.0f});
    const float atFoot = at({2.4f, 0, 0.0f});    // 0.4 units from the crate, inside its shadow
    EXPECT_LT(shadowed, 0.5f * lit);
    EXPECT_LT(atFoot, 0.6f * lit) << "shadow detached from the caster";
}

// The lit and depth programs without the code a class never uses draw what
// the whole programs draw where that code could not act: no normal map and no
// detail map bound (so both read black), opaque maps, shadows, highlights and
// fog on.
TEST_F(GlslLitPass, ProgramsWithoutUnusedCodeDrawTheSamePixels) {
    Geometry crate;
    crate.box({-2, 0, -2}, {2, 4, 2});
    const Mesh crateMesh = upload(crate, {diffuse(woodTexture), specular(shine)});
    const Mesh groundMesh = ground();
    const glm::vec3 light(-9.0f, 9.0f, 0.0f);
    const View view{{14, 12, 16}, {3, 0, 0}};
    const Image whole = render(view, light, {&groundMesh, &crateMesh}, true, true);

    const GLuint wholeLit = litProgram, wholeDepth = depthProgram;
    const struct {
        const char* name;
        const ProgramOmissions& omissions;
    } cases[] = {{"ground", kGroundPrograms}, {"pine", kPinePrograms}, {"leafy tree", kLeafyTreePrograms},
                 {"object", kObjectPrograms}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        litProgram = Shader("Shader/ShadowMapShader.vs", "Shader/ShadowMapShader.fs", litPassDefines(c.omissions.lit)).programId;
        depthProgram = Shader(c.omissions.depth).programId;
        const Image part = render(view, light, {&groundMesh, &crateMesh}, true, true);
        EXPECT_TRUE(part.rgba == whole.rgba);
    }
    litProgram = wholeLit;
    depthProgram = wholeDepth;
}

// Without casters the shadowed render equals the unshadowed one, from a light
// just above the ground to one high over the village: no acne at any slope.
TEST_F(GlslLitPass, OpenGroundIsFreeOfShadowAcne) {
    const Mesh groundMesh = ground();
    const View view{{0, 6, 30}, {0, 0, -40}};
    for (float lightHeight : {5.0f, 40.0f, 140.0f}) {
        const glm::vec3 light(10.0f, lightHeight, -20.0f);
        const Image withShadows = render(view, light, {&groundMesh});
        const Image without = render(view, light, {&groundMesh}, false);
        int differing = 0;
        Image difference = without;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const glm::ivec3 delta = glm::abs(withShadows.bytes(x, y) - without.bytes(x, y));
                differing += glm::any(glm::greaterThan(delta, glm::ivec3(2)));
                for (int k = 0; k < 3; ++k)
                    difference.rgba[(static_cast<size_t>(y) * width + x) * 4 + k] =
                        static_cast<unsigned char>(std::min(255, delta[k] * 32));
            }
        if (differing)
            difference.save("acne-" + std::to_string(int(lightHeight)) + ".png");
        EXPECT_EQ(differing, 0) << "light " << lightHeight << " units up";
        withShadows.save("open-ground-" + std::to_string(int(lightHeight)) + ".png");
    }
}

// The firefly, drawn four times its size around its own light, casts nothing
// onto the village and glows warm through the lit program.
TEST_F(GlslLitPass, FireflyAroundItsLightGlowsWithoutDarkeningTheVillage) {
    const glm::vec3 light(0.0f, 6.0f, 0.0f);
    Geometry body;
    body.sphere(light, 2.4f, 16, 32);
    const Mesh bodyMesh = upload(body, {diffuse(glowTexture)});
    Geometry crate;
    crate.box({4, 0, -2}, {8, 4, 2});
    const Mesh crateMesh = upload(crate, {diffuse(woodTexture), specular(shine)});
    const Mesh groundMesh = ground();
    const View view{{-6, 9, 22}, {2, 2, 0}};

    const Image withFirefly = render(view, light, {&bodyMesh, &groundMesh, &crateMesh});
    const Image without = render(view, light, {&groundMesh, &crateMesh});
    withFirefly.save("firefly.png");

    const glm::ivec2 open = pixelOf(view, {-4.0f, 0, 6.0f});
    EXPECT_NEAR(brightness(withFirefly.at(open.x, open.y)), brightness(without.at(open.x, open.y)), 0.02f);
    const glm::ivec2 bodyPixel = pixelOf(view, light + glm::vec3(0, 0, 2.4f));
    const glm::vec3 glow = withFirefly.at(bodyPixel.x, bodyPixel.y);
    EXPECT_GT(glow.r, 0.5f);
    EXPECT_GT(glow.r, glow.b + 0.2f) << "warm";
}

// Fog reaches the clear colour by the camera's far plane with no seam, and a fog
// thickened without bound ends in a frame that is wholly the clear colour.
TEST_F(GlslLitPass, FogMeltsIntoTheBackground) {
    Geometry crate;
    crate.box({-2, 0, -12}, {2, 4, -8});
    const Mesh crateMesh = upload(crate, {diffuse(woodTexture), specular(shine)});
    const Mesh groundMesh = ground(1000.0f);
    const View view{{0, 40, 0}, {0, 10, -100}};
    const glm::vec3 light(0.0f, 8.0f, -20.0f);

    ColourTarget blank(width, height);
    blank.begin();
    const glm::ivec3 background = grab(blank).bytes(0, 0);

    struct FogCase { float density; const char* file; };
    for (const FogCase& c : {FogCase{0.0054f, "fog-thin.png"}, FogCase{0.015f, "fog-start.png"}}) {
        const Image image = render(view, light, {&groundMesh, &crateMesh}, true, true, c.density);
        image.save(c.file);
        // Up the middle column, the ground's last rows before the far plane and the
        // background above them differ by no more than a step of the fog's gradient
        // (a seam at the far plane would jump by tens of levels).
        int worstStep = 0;
        for (int y = height / 2; y + 1 < height; ++y) {
            const glm::ivec3 step = glm::abs(image.bytes(width / 2, y + 1) - image.bytes(width / 2, y));
            worstStep = std::max({worstStep, step.r, step.g, step.b});
        }
        EXPECT_LE(worstStep, 8) << "density " << c.density;
        EXPECT_EQ(image.bytes(width / 2, height - 1), background);
    }

    // The end of the route: the density grows by 0.001 per step without bound.
    for (float density : {2.0f, 20.0f, 16384.0f}) {
        const Image image = render(view, light, {&groundMesh, &crateMesh}, true, true, density);
        int other = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                other += image.bytes(x, y) != background;
        EXPECT_EQ(other, 0) << "density " << density;
    }
}

}  // namespace
