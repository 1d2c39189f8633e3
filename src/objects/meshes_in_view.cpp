/*
 * Tests a model's meshes one by one against a frustum and draws those that remain.
 */
#include "objects/meshes_in_view.h"

#include "objects/bounding_box.h"

bool meshMayBeVisible(const Mesh& mesh, const glm::mat4& modelMatrix, const Frustum& view) {
    // Mesh bounds are in model coordinates and must be carried into the world before the frustum
    // test.
    const WorldBox box = worldBox(modelMatrix, mesh.boundsMin, mesh.boundsMax);
    return view.isBoxVisible(box.min, box.max);
}

unsigned int drawMeshesInView(const Model& model, unsigned int program, const glm::mat4& modelMatrix, Camera& camera) {
    return forEachMeshInView(model, modelMatrix, camera, [program](const Mesh& mesh) { mesh.draw(program); });
}
