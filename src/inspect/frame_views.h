#pragma once

#include <memory>
#include <vector>

#include "inspect/frame_options.h"
#include "base/framebuffer_size.h"
#include "objects/bounding_box.h"
#include "objects/program_variants.h"

class BoundingBoxView;
class CubeUnfoldView;
class EnvironmentCapture;
class OverdrawView;
class Scene;
class SceneDriver;

// The frame's passes as the options ask for them when they are not the plain
// frame's: the programs with techniques left out and the views that replace
// the picture. The scene driver makes it the first time it is needed; the
// plain frame never reaches it. Each view draws from its own file
// (src/scene/*_view.*); this puts them in the frame's order.
class FrameViews {
public:
    FrameViews();
    ~FrameViews();

    // With the lit pass's framebuffer bound, before its clear: the overdraw
    // view counts into its own target, the lit quantities show on black.
    void beforeLitPass(const FrameOptions& options, Scene& scene, FramebufferSize lit);
    // The lit pass's draws, with the programs the options ask for.
    void litPass(const FrameOptions& options, Scene& scene);
    // The environment-mapped objects, reflecting or lit.
    void environmentObjects(const FrameOptions& options, Scene& scene, const std::vector<EnvironmentCapture>& captures);
    // After the scene: what replaces or goes over the picture.
    void afterScene(const FrameOptions& options, const SceneDriver& driver, FramebufferSize lit);

    ProgramVariants programs;

private:
    std::unique_ptr<CubeUnfoldView> cubes_;
    std::unique_ptr<OverdrawView> overdraw_;
    std::unique_ptr<BoundingBoxView> boxes_;
    std::vector<WorldBox> drawnBoxes_;
};
