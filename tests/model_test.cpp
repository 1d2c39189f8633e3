/*
 * Writes small OBJ, MTL and image files into a temporary directory, imports them, and checks the
 * resulting meshes, bounds, texture list and printed log. Most cases build a Model through
 * ImportedModel, which captures stdout during construction, so the log serves as evidence of which
 * files were opened and where an import stopped. What OBJ cannot express is produced by importing
 * a file, editing the scene in memory and exporting it again before the import under test. The
 * budget and importer cases at the end call importModel directly with a texture callback that
 * returns 0, and so run without the GL fixture.
 */
#include "gpu/model.h"

#include "gl_test.h"
#include "image_fixtures.h"
#include "test_support.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Resumes the search after the end of the last hit, so overlapping hits count once: "aa" occurs
// twice in "aaaa". `part` must not be empty, because an empty match would not move the search
// forward.
int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The nine bytes are three RGB pixels, which is what a 3 by 1 image needs; changing the size means
// changing the byte list with it.
void writePng(const fs::path& file) { writeImage(file, 3, 1, IL_RGB, {10, 20, 30, 40, 50, 60, 70, 80, 90}); }

// One triangle with normals, using the material "mat" of the given library.
std::string triangleObj(const std::string& materialLibrary) {
    // The corners span (0, 0, 0) to (1, 2, 3), the box that the node transform case expects. The
    // `1//1` form gives a position and a normal and leaves the texture coordinate out.
    return "mtllib " + materialLibrary +
           "\no tri\nv 0 0 0\nv 1 0 0\nv 1 2 3\nvn 0 0 1\nusemtl mat\nf 1//1 2//1 3//1\n";
}

// OBJ keeps one texture per kind and has no node transforms, so these cases
// take an imported OBJ, edit it and write it back out through Assimp's own
// binary format, which keeps both.
void rewriteThroughAssimp(const fs::path& obj, const fs::path& out, const std::function<void(aiScene&)>& edit) {
    // The assertions below return from this helper alone. The calling test has then failed but
    // keeps running, so a broken fixture shows up here first and in the caller's checks after
    // that.
    Assimp::Importer importer;
    ASSERT_NE(importer.ReadFile(obj.string(), 0), nullptr) << importer.GetErrorString();
    // ReadFile hands out a const scene that the importer owns. Orphaning it gives a scene that may
    // be edited, and passes the duty to delete it to this function.
    aiScene* scene = importer.GetOrphanedScene();
    edit(*scene);
    Assimp::Exporter exporter;
    ASSERT_EQ(exporter.Export(scene, "assbin", out.string()), aiReturn_SUCCESS) << exporter.GetErrorString();
    delete scene;
}

// Imports a model with its console lines captured.
struct ImportedModel {
    // The capture surrounds the construction alone, so `out` holds the import's lines and nothing
    // printed later by a draw. GoogleTest allows one stdout capture at a time, so two of these
    // must be built one after the other, not inside another capture.
    explicit ImportedModel(const std::string& path) {
        testing::internal::CaptureStdout();
        model = std::make_unique<Model>(path);
        out = testing::internal::GetCapturedStdout();
    }
    // Held by pointer because the model has to be built in the constructor body, between the start
    // and the end of the capture; a plain member would be built before the body runs.
    std::unique_ptr<Model> model;
    std::string out;
};

// Links a minimal program whose fragment shader adds both samplers. Both have to contribute to the
// output, since a linker may drop an unused uniform and its unit could then not be read back.
// Needs a current GL context.
GLuint programWithTwoDiffuseSamplers() {
    const char* vertexSource = "#version 440 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* fragmentSource =
        "#version 440 core\nuniform sampler2D texture_diffuse1;\nuniform sampler2D texture_diffuse2;\n"
        "out vec4 colour;\nvoid main() { colour = texture(texture_diffuse1, vec2(0.0)) + "
        "texture(texture_diffuse2, vec2(0.0)); }\n";
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(vertex, 1, &vertexSource, nullptr);
    glCompileShader(vertex);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(fragment, 1, &fragmentSource, nullptr);
    glCompileShader(fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader just marks it; GL keeps it until it is no longer attached, so
    // the linked program stays usable.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

// Reads back the texture unit a sampler is set to. For a name that is not active the location is
// -1, the query raises a GL error and leaves `unit` at -1, which matches no real unit.
GLint samplerUnit(GLuint program, const char* name) {
    GLint unit = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &unit);
    return unit;
}

using ModelImportTest = GLTest;
using ModelTextureTest = GLTest;
using ModelBoundsTest = GLTest;

}  // namespace

TEST_F(ModelImportTest, MeshesFollowTheNodeWalkAndBoundsSpanThemAll) {
    TempDir dir;
    // OBJ numbers vertices through the whole file, so the second object's face refers to 4 to 7
    // although it has just four vertices of its own.
    writeTextFile(dir / "pair.obj",
                  "o first\nv -1 0 0\nv 0 1 0\nv 0 0 2\nf 1 2 3\n"
                  "o second\nv 5 -3 0\nv 6 0 0\nv 5 0 -4\nv 6 1 0\nf 4 5 6 7\n");
    const ImportedModel imported((dir / "pair.obj").string());
    const Model& model = *imported.model;

    // Compares the whole log, so an extra line would fail too. The two numbers match the vertex
    // counts, 3 for the triangle and 4 for the quad, in mesh order.
    EXPECT_EQ(imported.out, "directory:  " + dir.path().string() + "\nnumber of meshes: 3\nnumber of meshes: 4\n");
    EXPECT_EQ(model.directory, dir.path().string());
    ASSERT_EQ(model.meshes.size(), 2u);
    EXPECT_EQ(model.meshes[0].vertices[0].position, glm::vec3(-1, 0, 0));
    EXPECT_EQ(model.meshes[1].indices.size(), 6u);  // the quad, triangulated
    // Neither mesh gives this box alone: x -1 and z 2 come from the first object, while y -3, z -4
    // and x 6 come from the second.
    EXPECT_EQ(model.boundsMin, glm::vec3(-1, -3, -4));
    EXPECT_EQ(model.boundsMax, glm::vec3(6, 1, 2));
}

// Points and lines are not triangulated; they stay out of the triangle list
// the draw reads, so the triangles after them keep their corners.
TEST_F(ModelImportTest, OnlyTrianglesEnterTheIndexList) {
    TempDir dir;
    // The line `l 1 4` stands before the first triangle and the point `p 2` between the two. If
    // either added indices, the corners after it would shift and the list would be longer than 2 *
    // 3 = 6.
    writeTextFile(dir / "mixed.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 5 5 5\nl 1 4\nf 1 2 3\np 2\nf 3 2 4\n");
    const ImportedModel imported((dir / "mixed.obj").string());

    ASSERT_EQ(imported.model->meshes.size(), 1u);
    const Mesh& mesh = imported.model->meshes[0];
    ASSERT_EQ(mesh.indices.size(), 6u);
    // The corners of `f 1 2 3` followed by those of `f 3 2 4`, compared by position because the
    // importer is free to number its vertices differently. The checked at() turns an index out of
    // range into a test failure.
    const glm::vec3 corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {5, 5, 5}};
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
        EXPECT_EQ(mesh.vertices.at(mesh.indices[i]).position, corners[i]) << "index " << i;
    EXPECT_EQ(imported.model->boundsMax, glm::vec3(5, 5, 5));  // every vertex still counts
}

// What a vertex carries when its source lacks texture coordinates, tangents
// (which need texture coordinates) or normals.
struct VertexCase {
    const char* name;
    const char* obj;
    // Expected for the first vertex. The value (0, 0) doubles as the mark for a source without
    // coordinates, and the test then expects zero on all vertices, so a case with coordinates must
    // not start at (0, 0).
    glm::vec2 firstTexCoords;
    // True only when the source has both normals and texture coordinates; the NoNormals case has
    // coordinates and still expects zero tangents.
    bool hasTangents;
    // Expected on all three vertices, as the faces that name a normal use the same one for each
    // corner.
    glm::vec3 normal;
};

// GoogleTest prints a parameter with this operator, so a failure shows the case name instead of
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const VertexCase& c) { return out << c.name; }

const VertexCase vertexCases[] = {
    // V is flipped on import: 0.25 in the file reads 0.75.
    {"Complete", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.25\nvt 1 0\nvt 0 1\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1\n",
     {0.5f, 0.75f}, true, {0, 0, 1}},
    {"NoTexCoords", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n", {0, 0}, false, {0, 0, 1}},
    // No normals: the vertex faces up, a unit vector that shading can normalise.
    {"NoNormals", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.25\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n",
     {0.5f, 0.75f}, false, {0, 1, 0}},
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from GLTest.
class ModelVertexTest : public GLTest, public ::testing::WithParamInterface<VertexCase> {};

TEST_P(ModelVertexTest, MissingVertexDataHasFixedValues) {
    const VertexCase& c = GetParam();
    TempDir dir;
    writeTextFile(dir / "tri.obj", c.obj);
    const ImportedModel imported((dir / "tri.obj").string());

    ASSERT_EQ(imported.model->meshes.size(), 1u);
    const std::vector<Vertex>& vertices = imported.model->meshes[0].vertices;
    ASSERT_EQ(vertices.size(), 3u);
    // Exact comparison works here because 0.5, 0.25 and the flipped 1 - 0.25 = 0.75 are all exact
    // in binary floating point.
    EXPECT_EQ(vertices[0].texCoords, c.firstTexCoords);
    for (const Vertex& vertex : vertices) {
        EXPECT_EQ(vertex.normal, c.normal);
        if (!c.hasTangents) {
            EXPECT_EQ(vertex.tangent, glm::vec3(0));
            EXPECT_EQ(vertex.bitangent, glm::vec3(0));
        } else {
            // Asks for tangents that are present, not for a direction, so a different tangent
            // calculation would still pass.
            EXPECT_NE(vertex.tangent, glm::vec3(0));
            EXPECT_NE(vertex.bitangent, glm::vec3(0));
        }
        if (c.firstTexCoords == glm::vec2(0)) {
            EXPECT_EQ(vertex.texCoords, glm::vec2(0));
        }
    }
}

// The lambda's result becomes the last part of the test name, so case names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sources, ModelVertexTest, ::testing::ValuesIn(vertexCases),
                         [](const ::testing::TestParamInfo<VertexCase>& info) { return std::string(info.param.name); });

// Covers both ways a read can fail, a path with no file and a file whose text is no model, and
// expects the same state from both.
TEST_F(ModelImportTest, UnreadableFilesLeaveAnEmptyModel) {
    TempDir dir;
    writeTextFile(dir / "junk.obj", "not a model\n");
    for (const fs::path& path : {dir / "missing.obj", dir / "junk.obj"}) {
        SCOPED_TRACE(path.string());
        const ImportedModel imported(path.string());
        EXPECT_EQ(countOf(imported.out, "ERROR::ASSIMP::"), 1) << imported.out;
        // A single newline in the whole log means the error line is all that was printed. Together
        // with the next check it shows that the import stopped before its directory line.
        EXPECT_EQ(countOf(imported.out, "\n"), 1) << imported.out;
        EXPECT_EQ(imported.out.find("directory:  "), std::string::npos);
        EXPECT_TRUE(imported.model->meshes.empty());
        EXPECT_EQ(imported.model->directory, "");
        EXPECT_EQ(imported.model->boundsMin, glm::vec3(0));
        EXPECT_EQ(imported.model->boundsMax, glm::vec3(0));
    }
}

// Only forward slashes separate the directory; without one the whole path
// stands in for it, and texture paths hang off the model path itself.
TEST_F(ModelImportTest, PathWithoutSlashIsItsOwnDirectory) {
    TempDir dir;
    writeTextFile(dir / "plain.obj", triangleObj("plain.mtl"));
    writeTextFile(dir / "plain.mtl", "newmtl mat\nmap_Kd wood.png\n");
    // Makes the bare name "plain.obj" resolve to the file just written. Declared after `dir`, it
    // is destroyed before it, so the change of directory ends while the temporary directory object
    // still exists.
    ScopedWorkingDirectory inDir(dir.path());

    const ImportedModel imported("plain.obj");
    EXPECT_EQ(imported.model->directory, "plain.obj");
    EXPECT_NE(imported.out.find("directory:  plain.obj\n"), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("filename:  plain.obj/wood.png\nLoading ERROR!\n"), std::string::npos) << imported.out;
    ASSERT_EQ(imported.model->meshes.size(), 1u);
    ASSERT_EQ(imported.model->meshes[0].textures.size(), 1u);
    // A texture that fails to load still stays in the mesh's list with a nonzero GL name, so the
    // list does not shrink on a bad file.
    EXPECT_NE(imported.model->meshes[0].textures[0].id, 0u);
    // Clears whatever GL errors the failed load left behind; their presence or absence is not part
    // of this case.
    drainGLErrors();
}

// An OBJ with nothing but comments imports cleanly but meets no vertex; its
// bounds stay (0, 0, 0) instead of inverted infinities.
TEST_F(ModelBoundsTest, ModelWithoutVerticesKeepsZeroBounds) {
    TempDir dir;
    writeTextFile(dir / "empty.obj", "# nothing but a comment in this file\n# and one more line of it\n");
    const ImportedModel imported((dir / "empty.obj").string());
    // Tells this case apart from a refused file, which would also end with no meshes and zero
    // bounds.
    EXPECT_EQ(imported.out.find("ERROR::ASSIMP::"), std::string::npos) << imported.out;
    EXPECT_TRUE(imported.model->meshes.empty());
    EXPECT_EQ(imported.model->boundsMin, glm::vec3(0));
    EXPECT_EQ(imported.model->boundsMax, glm::vec3(0));
}

TEST_F(ModelBoundsTest, BoundsIgnoreNodeTransforms) {
    TempDir dir;
    writeTextFile(dir / "tri.obj", triangleObj("none.mtl"));
    rewriteThroughAssimp(dir / "tri.obj", dir / "moved.assbin", [](aiScene& scene) {
        // Scales by 2 and moves by 100 along x. Were the transform applied, the box would run from
        // (100, 0, 0) to (102, 4, 6) instead of (0, 0, 0) to (1, 2, 3).
        scene.mRootNode->mTransformation = aiMatrix4x4(aiVector3D(2, 2, 2), aiQuaternion(), aiVector3D(100, 0, 0));
    });
    {
        // Reads the written file back first. If the export had dropped the transform, the bounds
        // below would match without proving anything. The block ends the check importer, and the
        // scene it owns, before the import under test.
        Assimp::Importer check;
        const aiScene* scene = check.ReadFile((dir / "moved.assbin").string(), 0);
        ASSERT_NE(scene, nullptr);
        ASSERT_FALSE(scene->mRootNode->mTransformation.IsIdentity()) << "the fixture lost its transform";
    }

    const ImportedModel imported((dir / "moved.assbin").string());
    EXPECT_EQ(imported.model->boundsMin, glm::vec3(0, 0, 0));
    EXPECT_EQ(imported.model->boundsMax, glm::vec3(1, 2, 3));
}

// Diffuse, specular, bump (as the normal map) and ambient (as the height
// map), in that order; the dedicated normal-map slot is not read.
TEST_F(ModelTextureTest, MaterialSlotsGiveTexturesInOrder) {
    TempDir dir;
    writeTextFile(dir / "tri.obj", triangleObj("tri.mtl"));
    // The maps are listed in the reverse of the expected order, so the order of the result has to
    // come from the import and not from the material file.
    writeTextFile(dir / "tri.mtl",
                  "newmtl mat\nmap_Ka h.png\nnorm unused.png\nmap_bump n.png\nmap_Ks s.png\nmap_Kd d.png\n");
    for (const char* name : {"d.png", "s.png", "n.png", "h.png", "unused.png"})
        writePng(dir / name);

    const ImportedModel imported((dir / "tri.obj").string());
    ASSERT_EQ(imported.model->meshes.size(), 1u);
    const std::vector<Texture>& textures = imported.model->meshes[0].textures;
    const std::pair<const char*, const char*> expected[] = {
        {"texture_diffuse", "d.png"}, {"texture_specular", "s.png"}, {"texture_normal", "n.png"}, {"texture_height", "h.png"}};
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(textures.size(), std::size(expected));
    for (std::size_t i = 0; i < textures.size(); ++i) {
        EXPECT_EQ(textures[i].type, expected[i].first);
        EXPECT_EQ(textures[i].path, expected[i].second);
        EXPECT_NE(textures[i].id, 0u);
    }
    // The image exists on disk, so its absence from the log means it was not looked up, not that
    // it could not be found.
    EXPECT_EQ(imported.out.find("unused.png"), std::string::npos);
    EXPECT_NE(imported.out.find("textures amount:  1\ntextures.type:  texture_height\n\n"), std::string::npos)
        << imported.out;
}

// The specular lookup finds the diffuse entry in the cache and keeps its type,
// so the mesh samples the one image as texture_diffuse1 and texture_diffuse2.
TEST_F(ModelTextureTest, DiffuseAndSpecularNamingOneFileLoadItOnce) {
    TempDir dir;
    writeTextFile(dir / "tri.obj", triangleObj("tri.mtl"));
    writeTextFile(dir / "tri.mtl", "newmtl mat\nmap_Kd shared.png\nmap_Ks shared.png\n");
    writePng(dir / "shared.png");

    const ImportedModel imported((dir / "tri.obj").string());
    const Model& model = *imported.model;
    // The "filename:  " line marks an image being opened; one occurrence for two material slots
    // shows that the second slot was served from the cache.
    EXPECT_EQ(countOf(imported.out, "filename:  "), 1) << imported.out;
    // The log names the kind that was asked for, specular, while the entry taken from the cache
    // keeps the diffuse type checked below.
    EXPECT_NE(imported.out.find("textures amount:  1\ntextures.type:  texture_specular\n\n"), std::string::npos)
        << imported.out;
    ASSERT_EQ(model.loadedTextures.size(), 1u);
    ASSERT_EQ(model.meshes.size(), 1u);
    const std::vector<Texture>& textures = model.meshes[0].textures;
    ASSERT_EQ(textures.size(), 2u);
    for (const Texture& texture : textures) {
        EXPECT_EQ(texture.type, "texture_diffuse");
        EXPECT_EQ(texture.path, "shared.png");
        EXPECT_EQ(texture.id, model.loadedTextures[0].id);
    }

    const GLuint program = programWithTwoDiffuseSamplers();
    glUseProgram(program);
    model.draw(program);
    EXPECT_EQ(samplerUnit(program, "texture_diffuse1"), 0);
    // Sampler uniforms start at 0 after linking, so unit 0 could be read without any upload. Unit
    // 1 can only come from the draw having set it, which makes this the telling check.
    EXPECT_EQ(samplerUnit(program, "texture_diffuse2"), 1);
    glUseProgram(0);
    // Also catches a sampler name that was not active, since samplerUnit's query would have raised
    // an error.
    EXPECT_TRUE(drainGLErrors().empty());
}

TEST_F(ModelTextureTest, OnlyTheFirstTextureOfAKindCounts) {
    TempDir dir;
    writeTextFile(dir / "tri.obj", triangleObj("tri.mtl"));
    writeTextFile(dir / "tri.mtl", "newmtl mat\nmap_Kd first.png\n");
    writePng(dir / "first.png");
    // Written to disk although it must not be used, so the silence about it in the log cannot be
    // put down to a file that is not there.
    writePng(dir / "second.png");
    rewriteThroughAssimp(dir / "tri.obj", dir / "two.assbin", [](aiScene& scene) {
        for (unsigned int m = 0; m < scene.mNumMaterials; ++m) {
            // Picks the material by its one diffuse texture instead of by index, so a material
            // without one, such as an importer's default, stays as it was.
            if (aiGetMaterialTextureCount(scene.mMaterials[m], aiTextureType_DIFFUSE) == 1) {
                const aiString second("second.png");
                // Texture slots count from 0; first.png holds slot 0, so this adds slot 1 of the
                // same kind.
                scene.mMaterials[m]->AddProperty(&second, AI_MATKEY_TEXTURE_DIFFUSE(1));
            }
        }
    });

    const ImportedModel imported((dir / "two.assbin").string());
    ASSERT_EQ(imported.model->meshes.size(), 1u);
    const std::vector<Texture>& textures = imported.model->meshes[0].textures;
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].path, "first.png");
    EXPECT_EQ(imported.out.find("second.png"), std::string::npos) << imported.out;
}

// Meshes of one model share what it loaded; another model loads its own copy.
TEST_F(ModelTextureTest, TextureCacheBelongsToOneModel) {
    TempDir dir;
    writeTextFile(dir / "two.obj",
                  "mtllib two.mtl\nusemtl mat\no a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
                  "o b\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 6\n");
    writeTextFile(dir / "two.mtl", "newmtl mat\nmap_Kd wood.png\n");
    writePng(dir / "wood.png");

    const ImportedModel first((dir / "two.obj").string());
    // Both models stay alive until the ids are compared at the end. GL may hand out a freed
    // texture name again, so comparing ids says something only while both textures exist.
    const ImportedModel second((dir / "two.obj").string());
    for (const ImportedModel* imported : {&first, &second}) {
        EXPECT_EQ(countOf(imported->out, "filename:  "), 1) << imported->out;
        ASSERT_EQ(imported->model->meshes.size(), 2u);
        EXPECT_EQ(imported->model->meshes[0].textures.at(0).id, imported->model->meshes[1].textures.at(0).id);
    }
    EXPECT_NE(first.model->loadedTextures.at(0).id, second.model->loadedTextures.at(0).id);
}

// Material files written on Windows separate folders with backslashes; the
// file opened (the "filename:  " line) has forward slashes, while the cache
// keeps the material's own spelling.
TEST_F(ModelTextureTest, BackslashesInTexturePathsSeparateFolders) {
    struct Case {
        const char* materialPath;  // as the material file writes it
        const char* opened;        // relative to the model's directory
    };
    const Case cases[] = {
        {".\\wood.png", "./wood.png"},
        {"textures\\wood.png", "textures/wood.png"},
        {"maps\\old\\wood.png", "maps/old/wood.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.materialPath);
        // A fresh directory for each spelling keeps an image written for one case from satisfying
        // the next.
        TempDir dir;
        writeTextFile(dir / "tri.obj", triangleObj("tri.mtl"));
        writeTextFile(dir / "tri.mtl", std::string("newmtl mat\nmap_Kd ") + c.materialPath + "\n");
        // The image is stored under the forward-slash path, so a load without errors needs the
        // backslashes converted first.
        writePng(dir / c.opened);

        const ImportedModel imported((dir / "tri.obj").string());
        EXPECT_NE(imported.out.find("filename:  " + dir.path().string() + "/" + c.opened + "\n"), std::string::npos)
            << imported.out;
        EXPECT_EQ(imported.out.find("Loading ERROR!"), std::string::npos) << imported.out;
        ASSERT_EQ(imported.model->loadedTextures.size(), 1u);
        EXPECT_EQ(imported.model->loadedTextures[0].path, std::string(c.materialPath));
    }
}

namespace {

// Texture callback for importModel that opens no image and makes no GL call, which lets the cases
// below use plain GoogleTest fixtures.
unsigned int noTexture(const char*, const std::string&) { return 0; }

struct BudgetCase {
    const char* name;
    // Initialised as vertices first, then triangles: {2, 1} is one vertex short for the triangle,
    // {3, 0} one face short.
    ModelBudget budget;
    bool loads;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// BudgetCase.
void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

// The triangle has 3 vertices and 1 face.
const BudgetCase kBudgetCases[] = {
    {"AtTheBudget", {3, 1}, true},
    {"OneVertexOver", {2, 1}, false},
    {"OneTriangleOver", {3, 0}, false},
};

class ModelBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

}  // namespace

// A model over the budget is refused before its conversion, like a file
// Assimp cannot read.
TEST_P(ModelBudgetTest, ModelsOverTheBudgetAreRefused) {
    const BudgetCase& c = GetParam();
    TempDir dir;
    writeTextFile(dir / "tri.obj", triangleObj("none.mtl"));
    testing::internal::CaptureStdout();
    const ConvertedModel model = importModel((dir / "tri.obj").string(), noTexture, c.budget);
    const std::string out = testing::internal::GetCapturedStdout();
    // The limit is inclusive: 3 vertices and 1 face pass a budget of {3, 1}. Each refused case
    // breaks one limit and meets the other, so both comparisons are tested on their own.
    EXPECT_EQ(model.meshes.size(), c.loads ? 1u : 0u);
    if (c.loads) {
        EXPECT_EQ(out.find("ERROR::ASSIMP::"), std::string::npos) << out;
    } else {
        EXPECT_NE(out.find("ERROR::ASSIMP::the model is too large: 3 vertices and 1 faces, over the budget of " +
                           std::to_string(c.budget.vertices) + " and " + std::to_string(c.budget.triangles) + "\n"),
                  std::string::npos)
            << out;
        // The directory line belongs to an import that goes ahead; its absence shows that the
        // refusal came earlier.
        EXPECT_EQ(out.find("directory:  "), std::string::npos) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Budgets, ModelBudgetTest, ::testing::ValuesIn(kBudgetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file named .obj meets the OBJ importer only: a model of another format
// under that name is refused instead of going from importer to importer.
TEST(ModelImporterTest, ObjNameIsReadByTheObjImporterOnly) {
    TempDir dir;
    const std::string ply =
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
        "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    // The same text goes under both names, so the extension is the one thing that can explain a
    // different result.
    writeTextFile(dir / "tri.ply", ply);
    writeTextFile(dir / "lying.obj", ply);

    testing::internal::CaptureStdout();
    const ConvertedModel asPly = importModel((dir / "tri.ply").string(), noTexture);
    const ConvertedModel asObj = importModel((dir / "lying.obj").string(), noTexture);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(asPly.meshes.size(), 1u) << out;  // the fixture is a good model of its own format
    EXPECT_TRUE(asObj.meshes.empty()) << out;
    // One capture covers both imports. As the .ply one gave a mesh and the .obj one none, the
    // single error belongs to the .obj name.
    EXPECT_EQ(countOf(out, "ERROR::ASSIMP::"), 1) << out;
}
