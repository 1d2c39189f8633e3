#pragma once

#include "gpu/mesh.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

// Largest model imported, over all its meshes: ten times the village's
// landscape. Assimp gives every face corner a vertex of its own, so a model
// at the budget takes about 220 MB of vertex data before its upload.
struct ModelBudget {
    unsigned long vertices = 4'000'000;
    unsigned long triangles = 4'000'000;
};

// One mesh as the import converts it, before its upload.
struct ConvertedMesh {
    std::vector<Vertex> vertices;
    std::vector<unsigned int> indices;
    std::vector<Texture> textures;
};

// Everything an import yields; `meshes` is empty after a failed one.
struct ConvertedModel {
    std::vector<ConvertedMesh> meshes;
    std::vector<Texture> loadedTextures;
    std::string directory;
    glm::vec3 boundsMax{0};
    glm::vec3 boundsMin{0};
};

// Makes the texture for a material's file name, relative to the model's directory.
using TextureLoader = unsigned int (*)(const char* fileName, const std::string& directory);

// Imports a model file through Assimp, with the importer for its extension
// only (the OBJ importer for the demo's models), and converts its meshes, loading each material texture through `loadTexture`; prints the
// import's lines. A model over the vertex or triangle budget is refused like
// a file Assimp cannot read.
ConvertedModel importModel(const std::string& path, TextureLoader loadTexture, const ModelBudget& budget = {});

// One model file imported through Assimp into uploaded meshes, with the
// axis-aligned bounds of all vertex positions in the file's own coordinates.
// A failed import leaves no meshes and bounds (0, 0, 0).
class Model {
public:
    explicit Model(const std::string& path);

    // Draws every mesh in order with the program already in use.
    void draw(unsigned int program) const;

    std::vector<Mesh> meshes;
    std::vector<Texture> loadedTextures;  // per-model cache, searched by path
    std::string directory;
    glm::vec3 boundsMax{0};
    glm::vec3 boundsMin{0};
};
