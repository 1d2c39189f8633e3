#include "inspect/frame_views.h"

#include <glad/gl.h>

#include "inspect/frame_programs.h"
#include "frame/scene_driver.h"
#include "lighting/shadow_filter.h"
#include "lighting/shadow_map.h"
#include "inspect/bounding_box_view.h"
#include "inspect/cube_unfold_view.h"
#include "scene/environment_capture.h"
#include "inspect/overdraw_view.h"
#include "scene/scene.h"
#include "inspect/wireframe_view.h"

namespace {

bool showsOnBlack(FrameView view) {
    return view == FrameView::Normals || view == FrameView::Lighting || view == FrameView::FogShare;
}

}  // namespace

FrameViews::FrameViews() = default;
FrameViews::~FrameViews() = default;

void FrameViews::beforeLitPass(const FrameOptions& options, Scene& scene, FramebufferSize lit) {
    if (options.view == FrameView::Overdraw) {
        if (!overdraw_)
            overdraw_ = std::make_unique<OverdrawView>();
        overdraw_->beginCounting(lit.width, lit.height);
    } else if (showsOnBlack(options.view)) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    } else if (options.view == FrameView::BoundingBoxes) {
        drawnBoxes_.clear();
        scene.drawnBoxes = &drawnBoxes_;
    }
}

void FrameViews::litPass(const FrameOptions& options, Scene& scene) {
    ProgramVariantSwap swap(scene.gameObjects, SHADOW_SHADER, litProgramDefines(options), programs);
    scene.render(SHADOW_SHADER);
    scene.drawnBoxes = nullptr;
}

void FrameViews::environmentObjects(const FrameOptions& options, Scene& scene,
                                    const std::vector<EnvironmentCapture>& captures) {
    if (drawsReflectingObjectsLit(options)) {
        ProgramVariantSwap swap(scene.gameObjects, SHADOW_SHADER, litProgramDefines(options), programs);
        drawEnvironmentObjectsLit(scene);
    } else {
        ProgramVariantSwap swap(*scene.environmentObjects, ENVIRONMENT_SHADER, environmentProgramDefines(options),
                                programs);
        drawEnvironmentObjects(scene, captures);
    }
    if (options.view == FrameView::Overdraw)
        overdraw_->endCounting();
}

void FrameViews::afterScene(const FrameOptions& options, const SceneDriver& driver, FramebufferSize lit) {
    glBindFramebuffer(GL_FRAMEBUFFER, driver.litFramebuffer);
    glViewport(0, 0, lit.width, lit.height);
    Scene& scene = *driver.scene;
    switch (options.view) {
    case FrameView::ShadowDepth:
    case FrameView::ShadowMoments:
    case FrameView::ReflectionCube: {
        if (!cubes_)
            cubes_ = std::make_unique<CubeUnfoldView>();
        if (options.view == FrameView::ShadowDepth)
            cubes_->draw(driver.shadowMap->depthCubeMap, CubeContent::ShadowDepth, lit.width, lit.height,
                         kShadowFarPlane);
        else if (options.view == FrameView::ShadowMoments)
            cubes_->draw(driver.shadowFilter->filteredCubeMap, CubeContent::ShadowMoments, lit.width, lit.height,
                         kShadowFarPlane);
        else
            cubes_->draw(driver.captures.empty() ? 0 : driver.captures.front().cubeMap, CubeContent::Colour, lit.width,
                         lit.height, kShadowFarPlane);
        break;
    }
    case FrameView::Overdraw:
        overdraw_->show(driver.litFramebuffer);
        break;
    case FrameView::Wireframe:
        drawWireframeOver(scene, programs);
        break;
    case FrameView::BoundingBoxes:
        if (!boxes_)
            boxes_ = std::make_unique<BoundingBoxView>();
        if (!scene.gameObjects.empty())
            boxes_->draw(drawnBoxes_, *scene.camera, scene.gameObjects.front()->boundingBox->program);
        break;
    default:
        break;
    }
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
}
