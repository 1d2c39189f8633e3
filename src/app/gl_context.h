#pragma once

#include <string>

struct GLFWwindow;

// The demo shows its frames in a window; the tools and the tests draw into a
// hidden one, whose context is the same OpenGL 4.4 core context.
enum class ContextKind { Window, Hidden };

// What stopped a context from coming up, so that the demo can keep its own
// way of ending for each.
enum class ContextProblem { None, NoGlfw, NoWindow, NoEntryPoints };

struct ContextOpening {
    GLFWwindow* window = nullptr;
    ContextProblem problem = ContextProblem::None;
    std::string error;  // the kind's line for the problem
};

// Contexts made from now on are debug contexts whose messages go to
// standard error as they happen, each distinct one once, with the debug
// group it came from (gpu/debug_output.h): what --gl-debug asks for.
void requestDebugContexts(bool on);

// Starts GLFW and creates the window of `width` x `height` with its context
// made current, but without the GL entry points yet: the demo interpolates
// the route meanwhile. A window goes full screen when the settings ask for
// it. GLFW is terminated again when no window could be made.
ContextOpening createContextWindow(ContextKind kind, int width, int height, const char* title);

// Loads the entry points into the current context and enables depth testing
// and seamless cube-map filtering as the demo's start-up does; opens debug
// groups when a debug context was asked for or a graphics debugger is in
// the process. A hidden
// context also forgets the program names of an earlier one (they start over
// in a new context) and terminates GLFW when the entry points cannot be
// loaded.
ContextProblem loadContextEntryPoints(ContextKind kind, std::string& error);

// Both steps for a hidden context: null, with the reason in `error`, when
// either fails.
GLFWwindow* openHiddenContext(int width, int height, const char* title, std::string& error);
