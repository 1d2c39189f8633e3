#pragma once

#include <string>

class SceneDriver;

// The demo's quick scene, built and its reflections captured, in a hidden
// context of `width` x `height`, with the settings reset to those: the
// process's shared scene (see shared_scene.h). Call it in the run directory.
// Null, with `error`, when no context could be made.
SceneDriver* startQuickScene(int width, int height, std::string& error);
