#include "gpu/model.h"

#include "assets/material_file_check.h"
#include "base/startup_profile.h"
#include "gpu/texture_loader.h"

#include <assimp/BaseImporter.h>
#include <assimp/DefaultIOSystem.h>
#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr unsigned int importFlags = aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_FlipUVs;
static_assert(importFlags == 0x800009, "tangents, triangles and flipped UVs only");

// No normal generation is requested, so a mesh may come without normals.
// Those vertices face up: a unit vector keeps normalize() in the shaders
// defined, where a zero normal would turn the lighting into NaN.
const glm::vec3 normalWhenMissing{0.0f, 1.0f, 0.0f};

glm::vec3 toVec3(const aiVector3D& v) {
    return {v.x, v.y, v.z};
}

// The material slots a mesh's textures come from, in draw order. Normal maps
// sit in the height slot (an OBJ bump map), "height" textures in the ambient slot.
struct TextureSlot {
    aiTextureType assimpType;
    const char* typeName;
};

constexpr TextureSlot textureSlots[] = {
    {aiTextureType_DIFFUSE, "texture_diffuse"},
    {aiTextureType_SPECULAR, "texture_specular"},
    {aiTextureType_HEIGHT, "texture_normal"},
    {aiTextureType_AMBIENT, "texture_height"},
};

// The state of one import: the model being filled and the running extremes
// of all vertex positions met so far.
class ModelImport {
public:
    ModelImport(ConvertedModel& model, const aiScene& scene, TextureLoader loadTexture)
        : model_(model), scene_(scene), loadTexture_(loadTexture) {}

    // Node transformations are ignored: meshes keep the file's coordinates.
    void processNode(const aiNode& node) {
        for (unsigned int i = 0; i < node.mNumMeshes; ++i)
            if (node.mMeshes[i] < scene_.mNumMeshes)
                model_.meshes.push_back(processMesh(*scene_.mMeshes[node.mMeshes[i]]));
        for (unsigned int i = 0; i < node.mNumChildren; ++i)
            processNode(*node.mChildren[i]);
    }

    // Bounds stay (0, 0, 0) when no vertex was met, as after a failed import,
    // rather than taking the untouched infinities.
    void storeBounds() const {
        if (!sawVertex_)
            return;
        model_.boundsMax = runningMax_;
        model_.boundsMin = runningMin_;
    }

private:
    ConvertedMesh processMesh(const aiMesh& mesh) {
        std::cout << "number of meshes: " << mesh.mNumVertices << std::endl;

        std::vector<Vertex> vertices;
        vertices.reserve(mesh.mNumVertices);
        const bool hasTangents = mesh.mTangents && mesh.mBitangents;
        for (unsigned int i = 0; i < mesh.mNumVertices; ++i) {
            Vertex vertex{};
            vertex.position = toVec3(mesh.mVertices[i]);
            runningMax_ = glm::max(runningMax_, vertex.position);
            runningMin_ = glm::min(runningMin_, vertex.position);
            sawVertex_ = true;
            vertex.normal = mesh.mNormals ? toVec3(mesh.mNormals[i]) : normalWhenMissing;
            vertex.texCoords = mesh.mTextureCoords[0]
                                   ? glm::vec2(mesh.mTextureCoords[0][i].x, mesh.mTextureCoords[0][i].y)
                                   : glm::vec2(0.0f);
            if (hasTangents) {
                vertex.tangent = toVec3(mesh.mTangents[i]);
                vertex.bitangent = toVec3(mesh.mBitangents[i]);
            }
            vertices.push_back(vertex);
        }

        // The draw reads the indices as a plain triangle list, so a point or
        // line sharing the mesh with triangles would shift every later one;
        // a triangle naming a vertex the mesh does not have would make the
        // draw read past its buffer.
        std::vector<unsigned int> indices;
        indices.reserve(static_cast<std::size_t>(mesh.mNumFaces) * 3);
        for (unsigned int f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices == 3 && std::all_of(face.mIndices, face.mIndices + 3,
                                                     [&](unsigned int i) { return i < mesh.mNumVertices; }))
                indices.insert(indices.end(), face.mIndices, face.mIndices + 3);
        }

        std::vector<Texture> textures;
        if (mesh.mMaterialIndex < scene_.mNumMaterials) {
            const aiMaterial& material = *scene_.mMaterials[mesh.mMaterialIndex];
            for (const TextureSlot& slot : textureSlots) {
                std::vector<Texture> found = loadMaterialTextures(material, slot.assimpType, slot.typeName);
                textures.insert(textures.end(), found.begin(), found.end());
            }
        }
        return ConvertedMesh{std::move(vertices), std::move(indices), std::move(textures)};
    }

    // Only the first texture of a type counts; a path loaded before for this
    // model is reused with the type it was first loaded with.
    std::vector<Texture> loadMaterialTextures(const aiMaterial& material, aiTextureType type, const char* typeName) {
        std::vector<Texture> result;
        if (aiGetMaterialTextureCount(&material, type) == 0)
            return result;
        aiString path;
        aiGetMaterialTexture(&material, type, 0, &path);

        bool cached = false;
        for (const Texture& loaded : model_.loadedTextures) {
            if (loaded.path == path.C_Str()) {
                result.push_back(loaded);
                cached = true;
                break;
            }
        }
        if (!cached) {
            // Material files written on Windows separate folders with '\'.
            std::string fileName = path.C_Str();
            std::replace(fileName.begin(), fileName.end(), '\\', '/');
            Texture texture{loadTexture_(fileName.c_str(), model_.directory), typeName, path.C_Str()};
            result.push_back(texture);
            model_.loadedTextures.push_back(texture);
        }

        std::cout << "textures amount:  " << result.size() << std::endl;
        std::cout << "textures.type:  " << typeName << std::endl;
        std::cout << std::endl;
        return result;
    }

    ConvertedModel& model_;
    const aiScene& scene_;
    TextureLoader loadTexture_;
    glm::vec3 runningMax_{-std::numeric_limits<float>::infinity()};
    glm::vec3 runningMin_{std::numeric_limits<float>::infinity()};
    bool sawVertex_ = false;
};

// Opens regular files only: a directory in place of a model or material
// file opens like an empty file, and the import would end without a word.
// Each file of an OBJ import (the model and its material libraries, both
// text) is read once, whole, and refused when Assimp would crash on it; the
// importer then reads the same bytes from memory. Binary formats are not
// text and are not checked as such.
class RegularFileSystem : public Assimp::DefaultIOSystem {
public:
    explicit RegularFileSystem(bool objText) : objText_(objText) {}
    bool Exists(const char* file) const override {
        std::error_code error;
        return std::filesystem::is_regular_file(file, error);
    }
    Assimp::IOStream* Open(const char* file, const char* mode) override {
        if (!Exists(file))
            return nullptr;
        if (!objText_ || std::strchr(mode, 'w') || std::strchr(mode, 'a'))
            return Assimp::DefaultIOSystem::Open(file, mode);
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        const std::size_t size = static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0));
        std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size));
        const std::size_t read = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
        std::string problem;
        {
            StartupStage stage("material-file check");
            problem = materialFileProblem(std::string_view(reinterpret_cast<const char*>(bytes.get()), read));
        }
        if (!problem.empty()) {
            if (refused_.insert(file).second)  // the importer asks again and again
                std::cout << "Not read: " << file << ": " << problem << std::endl;
            return nullptr;
        }
        return new Assimp::MemoryIOStream(bytes.release(), read, true);  // owns the bytes
    }

private:
    bool objText_;
    std::set<std::string> refused_;
};

// Leaves only the importer for the file's extension in `importer` (for the
// demo's models, the OBJ importer): Assimp would otherwise hand a file its
// importer refuses to each of its forty others in turn, most of them never
// meant for what the demo reads.
void keepOnlyImporterFor(Assimp::Importer& importer, const std::string& path) {
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return;
    Assimp::BaseImporter* const chosen = importer.GetImporter(path.substr(dot + 1).c_str());
    if (!chosen)
        return;
    for (std::size_t i = importer.GetImporterCount(); i-- > 0;) {
        Assimp::BaseImporter* const other = importer.GetImporter(i);
        if (other != chosen && importer.UnregisterLoader(other) == AI_SUCCESS)
            delete other;  // unregistering hands it back to its owner
    }
}

// The vertices and triangles the conversion would make, or an explanation
// when they are over the budget.
std::string overBudget(const aiScene& scene, const ModelBudget& budget) {
    unsigned long vertices = 0, triangles = 0;
    for (unsigned int i = 0; i < scene.mNumMeshes; ++i) {
        vertices += scene.mMeshes[i]->mNumVertices;
        triangles += scene.mMeshes[i]->mNumFaces;
    }
    if (vertices <= budget.vertices && triangles <= budget.triangles)
        return {};
    return "the model is too large: " + std::to_string(vertices) + " vertices and " + std::to_string(triangles) +
           " faces, over the budget of " + std::to_string(budget.vertices) + " and " +
           std::to_string(budget.triangles);
}

// The model's path below the models' folder, for the start-up profile.
std::string profileName(const std::string& path) {
    const std::string root = "Resources/Model/";
    const std::string::size_type at = path.find(root);
    return at == std::string::npos ? path : path.substr(at + root.size());
}

}  // namespace

ConvertedModel importModel(const std::string& path, TextureLoader loadTexture, const ModelBudget& budget) {
    ConvertedModel model;
    Assimp::Importer importer;
    keepOnlyImporterFor(importer, path);
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    importer.SetIOHandler(new RegularFileSystem(extension == ".obj"));  // the importer owns it
    const aiScene* scene = nullptr;
    {
        StartupStage stage("Assimp import: " + profileName(path));
        scene = importer.ReadFile(path, importFlags);
    }
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
        std::cout << "ERROR::ASSIMP::" << importer.GetErrorString() << std::endl;
        return model;
    }
    if (const std::string problem = overBudget(*scene, budget); !problem.empty()) {
        std::cout << "ERROR::ASSIMP::" << problem << std::endl;
        return model;
    }

    const std::string::size_type slash = path.find_last_of('/');
    model.directory = slash == std::string::npos ? path : path.substr(0, slash);
    std::cout << "directory:  " << model.directory << std::endl;

    StartupStage stage("mesh conversion");
    ModelImport import(model, *scene, loadTexture);
    import.processNode(*scene->mRootNode);
    import.storeBounds();
    return model;
}

Model::Model(const std::string& path) {
    ConvertedModel data = importModel(path, loadTextureFromFile);
    StartupStage stage("mesh upload");
    meshes.reserve(data.meshes.size());
    for (ConvertedMesh& mesh : data.meshes) {
        meshes.emplace_back(std::move(mesh.vertices), std::move(mesh.indices), std::move(mesh.textures));
        meshes.back().label(profileName(path) + " mesh " + std::to_string(meshes.size() - 1));
    }
    loadedTextures = std::move(data.loadedTextures);
    directory = std::move(data.directory);
    boundsMax = data.boundsMax;
    boundsMin = data.boundsMin;
}

void Model::draw(unsigned int program) const {
    for (const Mesh& mesh : meshes)
        mesh.draw(program);
}
