#pragma once

#include <string>

#include "inspect/frame_options.h"

// The view `steps` places on from `view` in the views' order, wrapping round.
FrameView steppedView(FrameView view, int steps);

// The keys that change what the frame shows: 1 to 8 toggle the techniques
// in their order, F2 shows the next view and Shift+F2 the previous one.
// Returns whether `key` (with GLFW's `mods`) was one of them.
bool applyFrameKey(FrameOptions& options, int key, int mods);

// The lines the overlay shows to say so, from the key table.
std::string frameKeysHelp();
