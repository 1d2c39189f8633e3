#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/gl_context.h"
#include "base/framebuffer_size.h"
#include "camera/route_file.h"
#include "scene/scene.h"

struct GLFWwindow;
class SceneDriver;

// Moments of start-up a front end may want to time.
enum class StartupMilestone { Context, Scene, Reflections };

// What a front end asks of start-up. The demo, the tools and the tests all
// start the scene through startUp, so that a frame drawn headlessly follows
// the start-up the demo's window shows.
struct StartupRequest {
    ContextKind context = ContextKind::Hidden;
    FramebufferSize size{0, 0};  // the window's, or the hidden context's
    const char* title = "skaldmark";
    // Loaded first when given; otherwise the caller has loaded the settings.
    std::optional<std::filesystem::path> settingsFile;
    // Interpolated by start-up (empty poses: the built-in flight); nothing:
    // the caller has prepared the route already, to plan with it.
    std::optional<std::vector<RoutePose>> route = std::vector<RoutePose>{};
    // Called once the window exists and is current, before the GL entry
    // points are loaded: the demo hangs its window callbacks on it.
    std::function<void(GLFWwindow*)> windowOpened;
    // Told about each object as the scene is built; false stops the build.
    BuildProgress progress;
    // Told as each milestone is passed.
    std::function<void(StartupMilestone)> reached;
};

struct Startup {
    GLFWwindow* window = nullptr;
    ContextProblem problem = ContextProblem::None;
    std::string error;   // the context's problem, in the context kind's words
    bool built = false;  // the scene and its reflections are ready
};

// The route step of start-up, for a caller that plans with the route first.
void prepareRoute(SceneDriver& driver, const std::vector<RoutePose>& route);

// Settings, window and context, route, scene with its shadow map, and the
// reflection capture, in the order the demo has always started. Stops at
// the first problem, or when `progress` stops the build (then no reflections
// are captured).
Startup startUp(SceneDriver& driver, const StartupRequest& request);
