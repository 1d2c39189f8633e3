/*
 * Applies the keys that change FrameOptions and builds their help text, taking the keys, their
 * actions and their wording from the key table.
 */
#include "ui/frame_keys.h"

#include <GLFW/glfw3.h>

#include "ui/key_table.h"

FrameView steppedView(FrameView view, int steps) {
    // In C++ the remainder of a negative number is not positive, hence the added count: with five
    // views, one step back from 0 gives -1, then 4.
    const int index = ((static_cast<int>(view) + steps) % kFrameViewCount + kFrameViewCount) % kFrameViewCount;
    return static_cast<FrameView>(index);
}

bool applyFrameKey(FrameOptions& options, int key, int mods) {
    const KeyBinding* binding = keyBinding(key);
    if (!binding)
        return false;
    switch (binding->action) {
    case KeyAction::SwitchTechnique: {
        const auto technique = static_cast<Technique>(binding->index);
        options.set(technique, !options.uses(technique));
        return true;
    }
    case KeyAction::NextView:
        options.view = steppedView(options.view, (mods & GLFW_MOD_SHIFT) ? -1 : 1);
        return true;
    default: return false;
    }
}

std::string frameKeysHelp() {
    std::string text;
    for (const KeyRow& row : keyTable()) {
        // The empty check must come first, as the mouse row has no bindings. Only a row's first
        // binding is looked at.
        const bool frameKey = !row.bindings.empty() && (row.bindings.front().action == KeyAction::SwitchTechnique ||
                                                         row.bindings.front().action == KeyAction::NextView);
        if (frameKey)
            text += (text.empty() ? "" : "\n") + row.names + ": " + row.does;
    }
    return text;
}
