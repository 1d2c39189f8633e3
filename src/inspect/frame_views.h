#pragma once

#include <vector>

#include "inspect/frame_plan.h"
#include "inspect/view_steps.h"

class EnvironmentCapture;
class Scene;

// The frame's passes as the plan asks for them when it is not the plain
// frame's: the programs with techniques left out, and the steps of the view
// shown instead of the picture (its row in frame_view_table.cpp). The scene
// driver makes it the first time it is needed; the plain frame never
// reaches it.
class FrameViews {
public:
    // With the lit target bound, before its clear.
    void beforeLitPass(const FramePlan& plan, const ViewInputs& inputs);
    // The lit pass's draws, with the programs the plan asks for.
    void litPass(const FramePlan& plan, Scene& scene);
    // The environment-mapped objects, reflecting or lit, and what the view
    // does once they are drawn.
    void environmentObjects(const FramePlan& plan, const ViewInputs& inputs,
                            const std::vector<EnvironmentCapture>& captures);
    // After the scene: what replaces or goes over the picture, into the
    // resolved lit target.
    void afterScene(const FramePlan& plan, const ViewInputs& inputs);

private:
    ViewTools tools_;
};
