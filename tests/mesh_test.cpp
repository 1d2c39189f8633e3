/*
 * Checks Mesh against a real GL context: what its constructor records in the vertex array and
 * buffers, which units and samplers draw() sets, which pixels come out and which errors are
 * reported. The draw tests link the small program below, build a quad covering the viewport, call
 * draw() and read the GL state or pixels back. Samplers are often preset to unit 7, which no mesh
 * here reaches, so a 7 read back means draw() left that sampler alone. Bindings belong to the
 * context and outlast a test, so the tests set them back before they end.
 */
#include "gpu/mesh.h"

#include "gl_test.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Locations 0 and 2 must match the mesh's position and texture coordinate attributes. Positions
// pass straight to clip space, so corners at -1 and 1 fill the viewport without any matrices.
const char* const passThroughVertex = R"(#version 440 core
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 texCoords;
out vec2 uv;
void main() { uv = texCoords; gl_Position = vec4(position, 1.0); }
)";

// Every sampler name a mesh may set is used, so none is optimised away.
const char* const allSamplersFragment = R"(#version 440 core
in vec2 uv;
out vec4 colour;
uniform sampler2D texture_diffuse1;
uniform sampler2D texture_diffuse2;
uniform sampler2D texture_specular1;
uniform sampler2D texture_normal1;
uniform sampler2D texture_height1;
uniform sampler2D texture_custom;
void main() {
    colour = texture(texture_diffuse1, uv) + texture(texture_diffuse2, uv) + texture(texture_specular1, uv)
           + texture(texture_normal1, uv) + texture(texture_height1, uv) + texture(texture_custom, uv);
}
)";

// Must list the same names as the fragment shader above. A name missing there has location -1,
// which glUniform ignores but glGetUniformiv answers with an error.
const char* const samplerNames[] = {"texture_diffuse1", "texture_diffuse2", "texture_specular1",
                                    "texture_normal1",  "texture_height1",  "texture_custom"};

// Does not look at the compile status; a shader that failed to compile makes the link fail, which
// buildProgram checks.
GLuint compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint buildProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Only marks the shaders for deletion while they are attached; GL frees them along with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    EXPECT_EQ(status, GL_TRUE);
    return program;
}

// A single texel gives the same colour at every coordinate, so a drawn pixel can be compared with
// rgba directly. The texture is left bound on the active unit.
GLuint makeTexture(std::array<unsigned char, 4> rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

// Only the position in the plane and the texture coordinates vary; the normal and tangents are
// fixed for a flat quad facing +z.
Vertex vertexAt(float x, float y, float u, float v) {
    Vertex vertex{};
    vertex.position = {x, y, 0.0f};
    vertex.normal = {0.0f, 0.0f, 1.0f};
    vertex.texCoords = {u, v};
    vertex.tangent = {1.0f, 0.0f, 0.0f};
    vertex.bitangent = {0.0f, 1.0f, 0.0f};
    return vertex;
}

// Two triangles covering the whole viewport.
Mesh screenQuad(std::vector<Texture> textures) {
    return Mesh({vertexAt(-1, -1, 0, 0), vertexAt(1, -1, 1, 0), vertexAt(1, 1, 1, 1), vertexAt(-1, 1, 0, 1)},
                {0, 1, 2, 0, 2, 3}, std::move(textures));
}

// For names with a single value: GL writes as many integers as the name has, and there is room for
// one here.
GLint integerState(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// One row of the sampler test. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct SamplerCase {
    const char* name;
    std::vector<std::string> types;          // the mesh's textures, in order
    std::map<std::string, GLint> expected;  // sampler -> unit; unset samplers keep 7
};

// GoogleTest prints a parameter through this operator; without it, a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const SamplerCase& c) { return out << c.name; }

// The unit is the texture's place in the list, while the number in the sampler name counts
// textures of the same type. So two diffuse textures get numbers 1 and 2 on units 0 and 1, but a
// lone normal map in third place is texture_normal1 on unit 2.
const SamplerCase samplerCases[] = {
    {"NoTextures", {}, {}},
    {"DiffuseAndNormal", {"texture_diffuse", "texture_normal"}, {{"texture_diffuse1", 0}, {"texture_normal1", 1}}},
    {"TwoDiffuse", {"texture_diffuse", "texture_diffuse"}, {{"texture_diffuse1", 0}, {"texture_diffuse2", 1}}},
    {"AllFourKinds",
     {"texture_diffuse", "texture_specular", "texture_normal", "texture_height"},
     {{"texture_diffuse1", 0}, {"texture_specular1", 1}, {"texture_normal1", 2}, {"texture_height1", 3}}},
    // A type outside the four is used as the sampler name as it is.
    {"UnknownTypeGetsNoNumber", {"texture_custom", "texture_diffuse"}, {{"texture_custom", 0}, {"texture_diffuse1", 1}}},
};

class MeshSamplerTest : public GLTest, public ::testing::WithParamInterface<SamplerCase> {};

using MeshUploadTest = GLTest;
using MeshDrawTest = GLTest;

}  // namespace

TEST_F(MeshUploadTest, VertexLayoutAndBuffersAreRecordedInTheVertexArray) {
    const Mesh mesh = screenQuad({});
    // The constructor must leave no vertex array bound, or later buffer calls could alter this
    // mesh's array.
    EXPECT_EQ(integerState(GL_VERTEX_ARRAY_BINDING), 0);
    ASSERT_NE(mesh.vao, 0u);

    // The index buffer binding and the attribute settings are stored in the vertex array, so
    // binding it alone must bring them all back.
    glBindVertexArray(mesh.vao);
    EXPECT_EQ(static_cast<GLuint>(integerState(GL_ELEMENT_ARRAY_BUFFER_BINDING)), mesh.ebo);
    struct Attribute {
        GLuint location;
        GLint components;
        std::size_t offset;
    };
    // Location, component count and byte offset. With 4-byte floats, 3 + 3 + 2 + 3 + 3 components
    // give offsets 0, 12, 24, 32 and 44 and a stride of 56. A field added to or moved in Vertex
    // changes these numbers.
    const Attribute attributes[] = {{0, 3, 0}, {1, 3, 12}, {2, 2, 24}, {3, 3, 32}, {4, 3, 44}};
    for (const Attribute& a : attributes) {
        SCOPED_TRACE(a.location);
        GLint value = 0;
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, GL_TRUE);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
        EXPECT_EQ(value, a.components);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
        EXPECT_EQ(value, GL_FLOAT);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &value);
        EXPECT_EQ(value, GL_FALSE);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
        EXPECT_EQ(value, 56);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ(static_cast<GLuint>(value), mesh.vbo);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(a.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(reinterpret_cast<std::size_t>(pointer), a.offset);
    }
    glBindVertexArray(0);

    // The buffers hold exactly the vertices and indices, byte for byte.
    std::vector<Vertex> storedVertices(mesh.vertices.size());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    GLint vertexBytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &vertexBytes);
    EXPECT_EQ(static_cast<std::size_t>(vertexBytes), mesh.vertices.size() * 56);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(storedVertices.size() * sizeof(Vertex)),
                       storedVertices.data());
    EXPECT_EQ(std::memcmp(storedVertices.data(), mesh.vertices.data(), storedVertices.size() * sizeof(Vertex)), 0);
    std::vector<unsigned int> storedIndices(mesh.indices.size());
    // The index buffer is read through GL_COPY_READ_BUFFER because binding it as an element array
    // buffer would touch vertex array state.
    glBindBuffer(GL_COPY_READ_BUFFER, mesh.ebo);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(storedIndices.size() * 4), storedIndices.data());
    EXPECT_EQ(storedIndices, mesh.indices);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    EXPECT_TRUE(drainGLErrors().empty());
}

TEST_P(MeshSamplerTest, TexturesGoToUnitsInOrderWithNumberedSamplers) {
    const SamplerCase& c = GetParam();
    const GLuint program = buildProgram(passThroughVertex, allSamplersFragment);
    glUseProgram(program);
    for (const char* sampler : samplerNames)
        glUniform1i(glGetUniformLocation(program, sampler), 7);

    std::vector<Texture> textures;
    // Each texture gets an id of its own, so the binding check below can tell them apart; the path
    // is only a label, and no file is read.
    for (const std::string& type : c.types)
        textures.push_back({makeTexture({0, 0, 0, 255}), type, type + ".png"});
    const Mesh mesh = screenQuad(textures);

    // Starts on a unit other than 0, so that finding unit 0 active after the draw proves draw()
    // reset it. This must hold even for the case without textures.
    glActiveTexture(GL_TEXTURE4);
    mesh.draw(program);
    EXPECT_EQ(integerState(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integerState(GL_VERTEX_ARRAY_BINDING), 0);

    for (const char* sampler : samplerNames) {
        const auto expected = c.expected.find(sampler);
        // Starts at -1, which is neither 7 nor a valid unit, so a query that fails cannot pass for
        // a result.
        GLint unit = -1;
        glGetUniformiv(program, glGetUniformLocation(program, sampler), &unit);
        EXPECT_EQ(unit, expected == c.expected.end() ? 7 : expected->second) << sampler;
    }
    for (std::size_t i = 0; i < textures.size(); ++i) {
        // The 2D binding query answers for the active unit only, so each unit is selected before
        // it is read.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        EXPECT_EQ(static_cast<GLuint>(integerState(GL_TEXTURE_BINDING_2D)), textures[i].id) << "unit " << i;
    }
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
    EXPECT_TRUE(drainGLErrors().empty());
}

// Names each instance after its case, for example TwoDiffuse, where the default would be its
// index.
INSTANTIATE_TEST_SUITE_P(Textures, MeshSamplerTest, ::testing::ValuesIn(samplerCases),
                         [](const ::testing::TestParamInfo<SamplerCase>& info) { return std::string(info.param.name); });

TEST_F(MeshDrawTest, DrawsTheUploadedTrianglesWithTheirTexture) {
    const GLuint program = buildProgram(passThroughVertex, allSamplersFragment);
    const Mesh mesh = screenQuad({{makeTexture({200, 100, 50, 255}), "texture_diffuse", "wood.png"}});

    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    // Fatal, because drawing to or reading from an incomplete framebuffer raises errors and the
    // pixels would mean nothing.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 4, 4);
    // Cleared to black, so a pixel the quad misses differs from the expected colour.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);

    glUseProgram(program);
    // Samplers the mesh does not set point at an empty unit and add nothing.
    glActiveTexture(GL_TEXTURE7);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    for (const char* sampler : samplerNames)
        glUniform1i(glGetUniformLocation(program, sampler), 7);
    mesh.draw(program);

    // 4 by 4 pixels of 4 bytes, 64 in all. Rows are 16 bytes, which suits GL's default row
    // alignment of 4.
    std::array<unsigned char, 4 * 4 * 4> pixels{};
    glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Alpha is left out: an empty unit samples as black with alpha 1, so the unset samplers add to
    // alpha but not to the colour. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    for (std::size_t p = 0; p < pixels.size(); p += 4)
        EXPECT_EQ((std::array<int, 3>{pixels[p], pixels[p + 1], pixels[p + 2]}), (std::array<int, 3>{200, 100, 50}))
            << "pixel " << p / 4;

    glEnable(GL_DEPTH_TEST);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    EXPECT_TRUE(drainGLErrors().empty());
}

// Errors pending when a texture's sampler is set show under the first label;
// a failed bind shows under the second.
TEST_F(MeshDrawTest, TextureCheckpointsReportUnderTheirLabels) {
    GLuint cubeMap = 0;
    glGenTextures(1, &cubeMap);
    // A texture's first bind fixes its target for good; binding it as GL_TEXTURE_2D later raises
    // GL_INVALID_OPERATION, which is 1282.
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);  // now it can never be bound as a 2D texture
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    const Mesh mesh = screenQuad({{cubeMap, "texture_diffuse", "sky.png"}});
    const GLuint program = buildProgram(passThroughVertex, allSamplersFragment);
    glUseProgram(program);

    // 0xFFFF names no capability. GL keeps the resulting error, 1280, until glGetError is called,
    // so it is draw()'s first checkpoint that finds it.
    glEnable(0xFFFF);  // leaves GL_INVALID_ENUM pending
    testing::internal::CaptureStderr();
    mesh.draw(program);
    const std::string errors = testing::internal::GetCapturedStderr();

    // The whole text is compared, so an extra error line or a change in label or order fails the
    // test.
    EXPECT_EQ(errors,
              "1   !!!!!!MODEL:: OpenGL error: 1280\n"
              "2   !!!!!!MODEL:: OpenGL error: 1282\n");
    glUseProgram(0);
    // Errors are expected here, so whatever is left is thrown away and not asserted empty;
    // otherwise it could surface in a later test.
    drainGLErrors();
}
