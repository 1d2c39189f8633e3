#pragma once

#include <string>

struct GLFWwindow;
class SceneDriver;

// The demo's quick scene, built and its reflections captured, in a hidden
// context of `width` x `height`, with the settings reset to those. Call it in
// the run directory. Null, with `error`, when no context could be made.
GLFWwindow* startQuickScene(SceneDriver& driver, int width, int height, std::string& error);
