#pragma once

#include <glm/glm.hpp>

class Frustum;
class Mesh;
class Model;

// Whether `mesh`, drawn with `modelMatrix`, may show inside `view`: false
// only when its box, carried into the world, lies wholly outside.
bool meshMayBeVisible(const Mesh& mesh, const glm::mat4& modelMatrix, const Frustum& view);

// Draws, with `program` already in use, the meshes of `model` that may show
// inside `view`, in the model's order. Returns how many it drew.
unsigned int drawMeshesInView(const Model& model, unsigned int program, const glm::mat4& modelMatrix,
                              const Frustum& view);
