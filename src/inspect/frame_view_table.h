#pragma once

#include <string>
#include <string_view>

#include "inspect/frame_view.h"
#include "inspect/view_steps.h"

// Everything about one frame view, in one row: what it is called, what it
// shows, the program its lit pass draws with and what it draws around the
// scene. The frame plan, the views' steps, the names on command lines and the
// overlay all read it here.
struct FrameViewRow {
    FrameView view;
    std::string_view name;  // for --view and the overlay
    std::string_view help;  // what it shows, in a few words
    // What the lit pass's program shows instead of the colour (a define), or
    // null for the colour.
    const std::string* shows;
    // Fog left out of the lit pass, where it would hide what is shown.
    bool withoutFog;
    // The environment-mapped objects drawn with the lit pass's program, so
    // that they show the same quantity.
    bool reflectingObjectsLit;
    // Whether the lit pass may draw into several samples a pixel: the other
    // views read and draw over its targets, so they stay single-sampled.
    bool multisampled;
    // The view's own steps (null: none), in the frame's order: with the lit
    // target bound before its clear, after the environment-mapped objects,
    // and into the resolved lit target after the scene.
    ViewStep beforeLitPass;
    ViewStep afterLitDraws;
    ViewStep afterScene;
};

const FrameViewRow& frameViewRow(FrameView view);
