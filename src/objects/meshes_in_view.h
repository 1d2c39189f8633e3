#pragma once

#include <glm/glm.hpp>

#include "camera/frustum.h"
#include "gpu/model.h"

class Camera;

// Whether `mesh`, drawn with `modelMatrix`, may show inside `view`: false
// only when its box, carried into the world, lies wholly outside.
bool meshMayBeVisible(const Mesh& mesh, const glm::mat4& modelMatrix, const Frustum& view);

// The ground's tile culling, which the lit pass and the benchmark's floor
// pass share: calls `draw(mesh)`, in the model's order, for each mesh of
// `model` drawn with `modelMatrix` that may show from `camera` (a frustum
// fresh from it). Returns how many it drew.
template <class Draw>
unsigned int forEachMeshInView(const Model& model, const glm::mat4& modelMatrix, Camera& camera, Draw draw) {
    Frustum view;
    view.updateFromCamera(camera);
    unsigned int drawn = 0;
    for (const Mesh& mesh : model.meshes) {
        if (!meshMayBeVisible(mesh, modelMatrix, view))
            continue;
        draw(mesh);
        ++drawn;
    }
    return drawn;
}

// Draws, with `program` already in use, the meshes of `model` that may show
// from `camera`, with their materials.
unsigned int drawMeshesInView(const Model& model, unsigned int program, const glm::mat4& modelMatrix, Camera& camera);
