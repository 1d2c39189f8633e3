/*
 * Holds the table of keys that both the input handling and the help texts use, so the two agree.
 * Lookups go from a key to its row and binding, or from an action to its keys. keyAction answers
 * only for actions done on a press; technique and view keys are found through keyBinding, and held
 * movement keys through keysFor.
 */
#include "ui/key_table.h"

#include <GLFW/glfw3.h>

#include <algorithm>

#include "inspect/frame_options.h"

namespace {

// The index travels with the binding so that applyFrameKey can turn it into a Technique: key 1
// carries 0, key 3 carries 2.
std::vector<KeyBinding> techniqueKeys() {
    std::vector<KeyBinding> keys;
    for (int index = 0; index < kTechniqueCount; ++index)
        keys.push_back({GLFW_KEY_1 + index, KeyAction::SwitchTechnique, index});
    return keys;
}

// The press actions come first in KeyAction, before the frame's options.
bool actsOncePerPress(KeyAction action) {
    // Depends on the order of the enumerators: a press action placed after SwitchTechnique would
    // be reported as None.
    return action != KeyAction::None && action < KeyAction::SwitchTechnique;
}

}  // namespace

const std::vector<KeyRow>& keyTable() {
    // Built on the first call and never changed, so the row and binding pointers handed out below
    // stay valid. A key should stand in one row only, because lookups stop at the first match.
    static const std::vector<KeyRow> table = {
        {"Escape", "close the window", false, {{GLFW_KEY_ESCAPE, KeyAction::Close}}},
        {"F12", "save the frame on screen as a PNG file", false, {{GLFW_KEY_F12, KeyAction::Screenshot}}},
        {"P", "pause and resume", false, {{GLFW_KEY_P, KeyAction::Pause}}},
        {"F1", "show and hide the overlay", false, {{GLFW_KEY_F1, KeyAction::ToggleOverlay}}},
        {"1 to 8", "switch a technique off and on", false, techniqueKeys()},
        {"F2 / Shift+F2", "next / previous view of the frame", false, {{GLFW_KEY_F2, KeyAction::NextView}}},
        {"Tab", "free the cursor for the overlay, and take it back", true, {{GLFW_KEY_TAB, KeyAction::ToggleCursor}}},
        {"Home", "back to step 0", false, {{GLFW_KEY_HOME, KeyAction::TimelineStart}}},
        {"Right / Left",
         "while paused: one step forward / back",
         false,
         {{GLFW_KEY_RIGHT, KeyAction::StepForward}, {GLFW_KEY_LEFT, KeyAction::StepBack}}},
        {"F5", "rebuild the shader programs", false, {{GLFW_KEY_F5, KeyAction::ReloadShaders}}},
        {"F11", "capture the next frame in RenderDoc, when run under it", false,
         {{GLFW_KEY_F11, KeyAction::CaptureFrame}}},
        {"R", "start and stop recording the route", true, {{GLFW_KEY_R, KeyAction::ToggleRecording}}},
        {"mouse", "turn the camera", true, {}},
        {"W / S",
         "move forwards / backwards",
         true,
         {{GLFW_KEY_W, KeyAction::MoveForward}, {GLFW_KEY_S, KeyAction::MoveBack}}},
        {"A / D", "move left / right", true, {{GLFW_KEY_A, KeyAction::MoveLeft}, {GLFW_KEY_D, KeyAction::MoveRight}}},
        {"E or Space / Q or Ctrl",
         "move up / down",
         true,
         {{GLFW_KEY_E, KeyAction::MoveUp},
          {GLFW_KEY_SPACE, KeyAction::MoveUp},
          {GLFW_KEY_Q, KeyAction::MoveDown},
          {GLFW_KEY_LEFT_CONTROL, KeyAction::MoveDown},
          {GLFW_KEY_RIGHT_CONTROL, KeyAction::MoveDown}}},
        {"Shift",
         "held: move four times as fast",
         true,
         {{GLFW_KEY_LEFT_SHIFT, KeyAction::MoveFast}, {GLFW_KEY_RIGHT_SHIFT, KeyAction::MoveFast}}},
    };
    return table;
}

const KeyRow* keyRow(int key) {
    for (const KeyRow& row : keyTable())
        for (const KeyBinding& binding : row.bindings)
            if (binding.key == key)
                return &row;
    return nullptr;
}

const KeyBinding* keyBinding(int key) {
    const KeyRow* row = keyRow(key);
    if (!row)
        return nullptr;
    // The search cannot reach the end, since keyRow returns only a row that holds the key; that
    // makes the dereference valid.
    return &*std::find_if(row->bindings.begin(), row->bindings.end(),
                          [key](const KeyBinding& binding) { return binding.key == key; });
}

// Gives the keys in table order, for example E and then Space for MoveUp, or an empty list for an
// action no row binds.
std::vector<int> keysFor(KeyAction action) {
    std::vector<int> keys;
    for (const KeyRow& row : keyTable())
        for (const KeyBinding& binding : row.bindings)
            if (binding.action == action)
                keys.push_back(binding.key);
    return keys;
}

// None covers three cases: an unknown key, a free-camera key while the camera is not free, and a
// key whose action is not done on a press, such as W.
KeyAction keyAction(int key, bool freeCamera) {
    const KeyRow* row = keyRow(key);
    if (!row || (row->freeCameraOnly && !freeCamera))
        return KeyAction::None;
    const KeyAction action = keyBinding(key)->action;
    return actsOncePerPress(action) ? action : KeyAction::None;
}

std::string keyTableText() {
    // The longest name sets the column, so the unsigned subtraction below cannot wrap. It is "E or
    // Space / Q or Ctrl" with 22 characters, so "P" is followed by 23 spaces and the longest name
    // by 2.
    std::size_t width = 0;
    for (const KeyRow& row : keyTable())
        width = std::max(width, row.names.size());
    std::string text;
    for (const KeyRow& row : keyTable())
        text += "  " + row.names + std::string(width + 2 - row.names.size(), ' ') + row.does +
                (row.freeCameraOnly ? " (free camera)" : "") + "\n";
    return text;
}
