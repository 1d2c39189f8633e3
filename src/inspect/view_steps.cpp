/*
 * Carries out the single steps that views add to a frame, passing what they need between them
 * through ViewTools. Drawing tools are made by the first step that needs them and reused
 * afterwards. Two sequences depend on order: beginOverdrawCount() comes before endOverdrawCount()
 * and showOverdrawHeat(), which use the overdraw tool without making it, and collectDrawnBoxes()
 * comes before the scene is drawn and outlineDrawnBoxes() after it.
 */
#include "inspect/view_steps.h"

#include <glad/gl.h>

#include "inspect/bounding_box_view.h"
#include "inspect/cube_unfold_view.h"
#include "inspect/overdraw_view.h"
#include "inspect/wireframe_view.h"
#include "lighting/shadow_map.h"
#include "objects/game_object.h"
#include "scene/scene.h"

namespace {

// The three unfold steps share one CubeUnfoldView and differ only in cube map and content; the
// shadow far plane is passed for colour cubes too.
void unfold(ViewTools& tools, const ViewInputs& inputs, unsigned int cubeMap, CubeContent content) {
    if (!tools.cubes)
        tools.cubes = std::make_unique<CubeUnfoldView>();
    tools.cubes->draw(cubeMap, content, inputs.lit.size.width, inputs.lit.size.height, kShadowFarPlane);
}

}  // namespace

ViewTools::ViewTools() = default;
ViewTools::~ViewTools() = default;

// Only sets the clear colour, so it has to run before the clear it is meant for.
void clearToBlack(ViewTools&, const ViewInputs&) { glClearColor(0.0f, 0.0f, 0.0f, 1.0f); }

void beginOverdrawCount(ViewTools& tools, const ViewInputs& inputs) {
    if (!tools.overdraw)
        tools.overdraw = std::make_unique<OverdrawView>();
    tools.overdraw->beginCounting(inputs.lit.size.width, inputs.lit.size.height);
}

void collectDrawnBoxes(ViewTools& tools, const ViewInputs& inputs) {
    // Emptied first, or the boxes of earlier frames would be outlined again.
    tools.drawnBoxes.clear();
    // The scene gets a bare pointer into the tools, which must outlive every render that fills the
    // list.
    inputs.scene.drawnBoxes = &tools.drawnBoxes;
}

void endOverdrawCount(ViewTools& tools, const ViewInputs&) { tools.overdraw->endCounting(); }

void unfoldShadowDepth(ViewTools& tools, const ViewInputs& inputs) {
    unfold(tools, inputs, inputs.shadowDepthCube, CubeContent::ShadowDepth);
}

void unfoldShadowMoments(ViewTools& tools, const ViewInputs& inputs) {
    unfold(tools, inputs, inputs.shadowMomentsCube, CubeContent::ShadowMoments);
}

void unfoldReflection(ViewTools& tools, const ViewInputs& inputs) {
    unfold(tools, inputs, inputs.reflectionCube, CubeContent::Colour);
}

void showOverdrawHeat(ViewTools& tools, const ViewInputs& inputs) { tools.overdraw->show(inputs.lit.framebuffer); }

void drawWireframe(ViewTools& tools, const ViewInputs& inputs) { drawWireframeOver(inputs.scene, tools.programs); }

void outlineDrawnBoxes(ViewTools& tools, const ViewInputs& inputs) {
    if (!tools.boxes)
        tools.boxes = std::make_unique<BoundingBoxView>();
    Scene& scene = inputs.scene;
    // The outlines borrow the program of the first object's bounding box, and front() may not be
    // called on an empty list.
    if (!scene.gameObjects.empty())
        tools.boxes->draw(tools.drawnBoxes, *scene.camera, scene.gameObjects.front()->boundingBox->program);
}
