#pragma once

#include <string>

struct GLFWwindow;

// Opens a hidden window with the demo's OpenGL 4.4 core context, makes it
// current, loads the entry points and enables depth testing as the demo's
// start-up does. Returns null, with the reason in `error`, when any of that
// fails (GLFW is terminated again then).
GLFWwindow* openHiddenContext(int width, int height, const char* title, std::string& error);
