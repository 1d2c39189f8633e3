#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <string>
#include <vector>

// The vertex layout every GLSL program reads: locations 0 to 4 in field order.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 texCoords;
    glm::vec3 tangent;
    glm::vec3 bitangent;
};

static_assert(sizeof(Vertex) == 56, "Vertex must be 14 tightly packed floats");
static_assert(offsetof(Vertex, position) == 0, "position at byte 0");
static_assert(offsetof(Vertex, normal) == 12, "normal at byte 12");
static_assert(offsetof(Vertex, texCoords) == 24, "texCoords at byte 24");
static_assert(offsetof(Vertex, tangent) == 32, "tangent at byte 32");
static_assert(offsetof(Vertex, bitangent) == 44, "bitangent at byte 44");

struct Texture {
    unsigned int id;
    std::string type;  // "texture_diffuse", ...: also the stem of the sampler name
    std::string path;  // as the material names it; key of the per-model cache
};

// One drawable piece of a model, uploaded once into a VAO with one vertex and
// one element buffer. Copies share the GL names; nothing is ever deleted.
class Mesh {
public:
    Mesh(std::vector<Vertex> vertices, std::vector<unsigned int> indices, std::vector<Texture> textures);

    // Binds the textures to units 0, 1, ... with their numbered samplers and
    // draws all indices as triangles with the program already in use.
    void draw(unsigned int program) const;
    // Names the vertex array and its two buffers after the mesh.
    void label(const std::string& name) const;

    std::vector<Vertex> vertices;
    std::vector<unsigned int> indices;
    std::vector<Texture> textures;
    unsigned int vao = 0, vbo = 0, ebo = 0;
    // Extremes of the vertex positions, in the model's coordinates; (0, 0, 0)
    // for a mesh without vertices.
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
};
