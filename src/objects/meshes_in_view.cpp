#include "objects/meshes_in_view.h"

#include "camera/frustum.h"
#include "gpu/model.h"
#include "objects/bounding_box.h"

bool meshMayBeVisible(const Mesh& mesh, const glm::mat4& modelMatrix, const Frustum& view) {
    const WorldBox box = worldBox(modelMatrix, mesh.boundsMin, mesh.boundsMax);
    return view.isBoxVisible(box.min, box.max);
}

unsigned int drawMeshesInView(const Model& model, unsigned int program, const glm::mat4& modelMatrix,
                              const Frustum& view) {
    unsigned int drawn = 0;
    for (const Mesh& mesh : model.meshes) {
        if (!meshMayBeVisible(mesh, modelMatrix, view))
            continue;
        mesh.draw(program);
        ++drawn;
    }
    return drawn;
}
