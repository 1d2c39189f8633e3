#pragma once

#include <string>
#include <vector>

#include "inspect/frame_options.h"

// The frame options turned, once at the top of the frame, into what each
// pass draws with; the passes only read it. The default plan is the plain
// frame's: the objects' own programs, no view steps, one sample a pixel.
struct FramePlan {
    // The frame the demo always drew: the passes never reach the views.
    bool plain = true;
    FrameView view = FrameView::Picture;
    // Samples a pixel the lit pass draws into (0: one, no multisampled target).
    int msaa = 0;
    // Names the lit pass's programs define on top of each object's own
    // (src/objects/program_omissions.h); empty: the objects' own programs.
    std::vector<std::string> litDefines;
    // The same for the environment-mapped objects' program.
    std::vector<std::string> environmentDefines;
    // The environment-mapped objects drawn with the lit pass's program
    // instead: reflection off, or a view of what the lit pass computes.
    bool reflectingObjectsLit = false;

    bool multisampled() const { return msaa > 0; }
};

FramePlan planFrame(const FrameOptions& options);
