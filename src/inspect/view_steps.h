#pragma once

#include <memory>
#include <vector>

#include "objects/bounding_box.h"
#include "objects/program_variants.h"
#include "targets/frame_target.h"

class BoundingBoxView;
class CubeUnfoldView;
class OverdrawView;
class Scene;

// What the views draw with, made the first time a view asks for it and kept
// from frame to frame.
struct ViewTools {
    ViewTools();
    ~ViewTools();

    ProgramVariants programs;
    std::unique_ptr<CubeUnfoldView> cubes;
    std::unique_ptr<OverdrawView> overdraw;
    std::unique_ptr<BoundingBoxView> boxes;
    std::vector<WorldBox> drawnBoxes;  // what the lit pass drew, for the outlines
};

// What a view reads from the frame: the scene, the target its lit pass drew
// into (resolved, single-sampled) and the cube maps it may unfold.
struct ViewInputs {
    Scene& scene;
    FrameTarget lit;
    unsigned int shadowDepthCube;
    unsigned int shadowMomentsCube;
    unsigned int reflectionCube;  // 0 when nothing reflects
};

// One step of a view in the frame, named by what it does; the table of views
// (frame_view_table.cpp) says which view takes which.
using ViewStep = void (*)(ViewTools& tools, const ViewInputs& inputs);

// Before the lit pass's clear.
void clearToBlack(ViewTools& tools, const ViewInputs& inputs);
void beginOverdrawCount(ViewTools& tools, const ViewInputs& inputs);
void collectDrawnBoxes(ViewTools& tools, const ViewInputs& inputs);
// After the lit pass and the environment-mapped objects.
void endOverdrawCount(ViewTools& tools, const ViewInputs& inputs);
// After the scene, into the lit target.
void unfoldShadowDepth(ViewTools& tools, const ViewInputs& inputs);
void unfoldShadowMoments(ViewTools& tools, const ViewInputs& inputs);
void unfoldReflection(ViewTools& tools, const ViewInputs& inputs);
void showOverdrawHeat(ViewTools& tools, const ViewInputs& inputs);
void drawWireframe(ViewTools& tools, const ViewInputs& inputs);
void outlineDrawnBoxes(ViewTools& tools, const ViewInputs& inputs);
