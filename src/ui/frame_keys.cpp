#include "ui/frame_keys.h"

#include <GLFW/glfw3.h>

FrameView steppedView(FrameView view, int steps) {
    const int index = ((static_cast<int>(view) + steps) % kFrameViewCount + kFrameViewCount) % kFrameViewCount;
    return static_cast<FrameView>(index);
}

bool applyFrameKey(FrameOptions& options, int key, int mods) {
    if (key >= GLFW_KEY_1 && key < GLFW_KEY_1 + kTechniqueCount) {
        const auto technique = static_cast<Technique>(key - GLFW_KEY_1);
        options.set(technique, !options.uses(technique));
        return true;
    }
    if (key == GLFW_KEY_F2) {
        options.view = steppedView(options.view, (mods & GLFW_MOD_SHIFT) ? -1 : 1);
        return true;
    }
    return false;
}
