#pragma once

#include "gpu/mesh.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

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
