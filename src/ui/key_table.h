#pragma once

#include <string>
#include <vector>

// What a key is for. The first group acts once per press (held, the
// timeline's steps repeat); the frame's options are ui/frame_keys.h's; the
// free camera's movement keys count while they are held.
enum class KeyAction {
    None,
    Close,
    Screenshot,
    Pause,
    ToggleOverlay,
    ToggleRecording,
    ToggleCursor,
    StepForward,    // the timeline, while paused
    StepBack,       // the timeline, while paused
    TimelineStart,  // back to step 0
    ReloadShaders,
    CaptureFrame,     // RenderDoc's capture of the next frame
    SwitchTechnique,  // the binding's index names the technique
    NextView,         // with Shift, the previous one
    MoveForward,
    MoveBack,
    MoveLeft,
    MoveRight,
    MoveUp,
    MoveDown,
    MoveFast,
};

struct KeyBinding {
    int key;  // GLFW's key code
    KeyAction action;
    int index = 0;  // which technique, for SwitchTechnique
};

// One line of the demo's key help: the keys as --help, the overlay, the
// manual page and the README name them ("Right / Left"), what they do, and
// the key codes behind them (none for the mouse).
struct KeyRow {
    std::string names;
    std::string does;
    bool freeCameraOnly;
    std::vector<KeyBinding> bindings;
};

// Every key the demo answers, in the order its help lists them.
const std::vector<KeyRow>& keyTable();

// The row and binding of `key`; nullptr for a key the demo ignores.
const KeyRow* keyRow(int key);
const KeyBinding* keyBinding(int key);

// The keys bound to `action`.
std::vector<int> keysFor(KeyAction action);

// What a press of `key` asks of the controls: None for keys of the frame's
// options, held keys, and the free camera's keys when the camera is not free.
KeyAction keyAction(int key, bool freeCamera);

// The table as --help lists it, a row a line.
std::string keyTableText();
