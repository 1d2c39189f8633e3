#pragma once

#include "image_writer.h"
#include "mesh_builder.h"

#include <string>
#include <vector>

// One OBJ material; texture entries are bare file names next to the .mtl.
struct Material {
    std::string name;
    glm::vec3 diffuse{0.8f};
    glm::vec3 specular{0.2f};
    float shininess = 16.0f;
    std::string diffuseMap, specularMap, normalMap;
    // Tiling close-up detail (map_Ka, sampled as texture_height1): RGB
    // multiplies the diffuse colour at 2x, so 128 grey changes nothing; the
    // image's alpha is 128 everywhere, which marks it as a detail map.
    std::string detailMap;
};

struct NamedImage {
    std::string fileName;
    Image image;
};

// A model as written to disk: one mesh per material (or several, added
// separately), plus the images its materials name.
struct ModelData {
    std::vector<Material> materials;
    std::vector<std::pair<std::string, MeshData>> meshes;  // material name, geometry
    std::vector<NamedImage> images;

    // Adds geometry to the mesh of `material`, moved by `transform`.
    void add(const std::string& material, const MeshData& mesh, const glm::mat4& transform = glm::mat4(1.0f));
    // Adds geometry as a mesh of its own, even where `material` already has one.
    void addSeparate(const std::string& material, MeshData mesh) { meshes.emplace_back(material, std::move(mesh)); }
    void addMaterial(const Material& material) { materials.push_back(material); }
    void addImage(const std::string& fileName, Image image) { images.push_back({fileName, std::move(image)}); }
    size_t triangleCount() const;
};

// Writes <outDir>/<relativePath> (an .obj), its .mtl beside it and the
// images, giving every material all four maps (plain ones where it names
// none). Checks every mesh first; returns false after a message on any fault.
bool writeModel(const ModelData& model, const std::string& outDir, const std::string& relativePath);
