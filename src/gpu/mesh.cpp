/*
 * Copies a mesh's vertices and indices into GL buffers once, at construction, and afterwards draws
 * them through the vertex array that recorded their layout. Construction and drawing both need a
 * current OpenGL context. Drawing also relies on the caller having made the program current,
 * because the sampler uniforms are set on whichever program is in use.
 */
#include "gpu/mesh.h"

#include "gpu/gl_errors.h"
#include "gpu/object_label.h"
#include "gpu/uniform_locations.h"

#include <glad/gl.h>

#include <utility>

namespace {

struct AttributeLayout {
    GLuint location;
    GLint components;
    std::size_t offset;
};

constexpr AttributeLayout vertexAttributes[] = {
    {0, 3, offsetof(Vertex, position)},
    {1, 3, offsetof(Vertex, normal)},
    {2, 2, offsetof(Vertex, texCoords)},
    {3, 3, offsetof(Vertex, tangent)},
    {4, 3, offsetof(Vertex, bitangent)},
};

}  // namespace

// The parameters hide the members of the same name and have been moved from, so the body reaches
// the data through this->.
Mesh::Mesh(std::vector<Vertex> vertices, std::vector<unsigned int> indices, std::vector<Texture> textures)
    : vertices(std::move(vertices)), indices(std::move(indices)), textures(std::move(textures)) {
    if (!this->vertices.empty()) {
        // Starting from a real vertex instead of zero keeps the origin out of the box: x values
        // from 5 to 7 give 5 and 7, not 0 and 7.
        boundsMin = boundsMax = this->vertices.front().position;
        for (const Vertex& vertex : this->vertices) {
            boundsMin = glm::min(boundsMin, vertex.position);
            boundsMax = glm::max(boundsMax, vertex.position);
        }
    }
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(this->vertices.size() * sizeof(Vertex)),
                 this->vertices.data(), GL_STATIC_DRAW);
    // The element buffer binding is recorded in the vertex array object.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(this->indices.size() * sizeof(unsigned int)),
                 this->indices.data(), GL_STATIC_DRAW);

    for (const AttributeLayout& attribute : vertexAttributes) {
        glEnableVertexAttribArray(attribute.location);
        // Records the buffer bound to GL_ARRAY_BUFFER at this moment, so vbo must still be bound
        // here.
        glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(attribute.offset));
    }
    glBindVertexArray(0);
}

void Mesh::label(const std::string& name) const {
    labelObject(GL_VERTEX_ARRAY, vao, name);
    labelObject(GL_BUFFER, vbo, name + ": vertices");
    labelObject(GL_BUFFER, ebo, name + ": indices");
}

void Mesh::draw(unsigned int program) const {
    // Numbers count per type, units across all textures: two diffuse maps and then a specular one
    // become texture_diffuse1, texture_diffuse2 and texture_specular1 on units 0, 1 and 2. Any
    // other type keeps its bare name.
    unsigned int diffuseNumber = 1;
    unsigned int specularNumber = 1;
    unsigned int normalNumber = 1;
    unsigned int heightNumber = 1;
    for (std::size_t i = 0; i < textures.size(); ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        const std::string& type = textures[i].type;
        std::string samplerName = type;
        if (type == "texture_diffuse")
            samplerName += std::to_string(diffuseNumber++);
        else if (type == "texture_specular")
            samplerName += std::to_string(specularNumber++);
        else if (type == "texture_normal")
            samplerName += std::to_string(normalNumber++);
        else if (type == "texture_height")
            samplerName += std::to_string(heightNumber++);
        glUniform1i(uniformLocation(program, samplerName), static_cast<GLint>(i));
        checkGLErrors("1   !!!!!!MODEL:: OpenGL error: ");
        glBindTexture(GL_TEXTURE_2D, textures[i].id);
        checkGLErrors("2   !!!!!!MODEL:: OpenGL error: ");
    }

    glBindVertexArray(vao);
    // The null pointer means byte 0 of the element buffer recorded in the vertex array.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);

    glActiveTexture(GL_TEXTURE0);
}
