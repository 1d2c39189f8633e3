#include "inspect/wireframe_view.h"

#include <glad/gl.h>

#include "objects/program_omissions.h"
#include "objects/program_variants.h"
#include "scene/environment_capture.h"
#include "scene/scene.h"

namespace {

const std::string kWireColour = kFlatColour + " vec3(0.25, 1.0, 0.45)";

}  // namespace

void drawWireframeOver(Scene& scene, ProgramVariants& variants) {
    // Lines rasterise a little off the filled triangles' depths: drawn
    // slightly nearer, the edges of the visible faces always win.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(-1.0f, -4.0f);
    glDepthFunc(GL_LEQUAL);
    {
        const ProgramSwap wire = variants.swapIn(scene.gameObjects, SHADOW_SHADER, {kWireColour});
        glEnable(GL_CULL_FACE);
        scene.render(SHADOW_SHADER);
        glDisable(GL_CULL_FACE);
        drawEnvironmentObjectsLit(scene);
    }
    glDepthFunc(GL_LESS);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(0.0f, 0.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
