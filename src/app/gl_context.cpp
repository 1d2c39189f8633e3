#include "app/gl_context.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <iostream>

#include "app/config.h"
#include "gpu/debug_group.h"
#include "gpu/debug_output.h"
#include "gpu/program_sources.h"
#include "gpu/uniform_locations.h"

namespace {

bool debugContextsRequested = false;

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

ContextOpening failed(ContextProblem problem, std::string error) {
    ContextOpening opening;
    opening.problem = problem;
    opening.error = std::move(error);
    return opening;
}

}  // namespace

void requestDebugContexts(bool on) { debugContextsRequested = on; }

ContextOpening createContextWindow(ContextKind kind, int width, int height, const char* title) {
    const bool hidden = kind == ContextKind::Hidden;
    // The demo asks GLFW first and names an unusable size as a window it could not make.
    if (hidden && !windowSizeFits(width, height))
        return failed(ContextProblem::NoWindow, "cannot render " + sizeText(width, height) +
                                                    " frames: each side must be 1 to " +
                                                    std::to_string(kMaxWindowSize) + " pixels");
    if (!glfwInit()) {
        // The tools add GLFW's own reason (no display, a refused connection);
        // the demo's line stays as it always was.
        const char* reason = nullptr;
        glfwGetError(&reason);
        const std::string because = reason ? std::string(": ") + reason : std::string();
        return failed(ContextProblem::NoGlfw,
                      hidden ? "cannot start GLFW (no display? run it under xvfb-run -a)" + because : "Failed to init glfw");
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 4);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, debugContextsRequested ? GLFW_TRUE : GLFW_FALSE);
    if (hidden)
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);

    GLFWmonitor* monitor = !hidden && FULLSCREEN ? glfwGetPrimaryMonitor() : nullptr;
    GLFWwindow* window =
        windowSizeFits(width, height) ? glfwCreateWindow(width, height, title, monitor, nullptr) : nullptr;
    if (!window) {
        glfwTerminate();
        return failed(ContextProblem::NoWindow, hidden ? "cannot create a " + sizeText(width, height) +
                                                             " OpenGL 4.4 core context"
                                                       : "Failed to create GLFW window");
    }
    glfwMakeContextCurrent(window);
    ContextOpening opening;
    opening.window = window;
    return opening;
}

ContextProblem loadContextEntryPoints(ContextKind kind, std::string& error) {
    const bool hidden = kind == ContextKind::Hidden;
    if (!gladLoadGL(glfwGetProcAddress)) {
        if (hidden)
            glfwTerminate();
        error = hidden ? "cannot load the OpenGL entry points" : "Failed to initialize GLAD";
        return ContextProblem::NoEntryPoints;
    }
    glEnable(GL_DEPTH_TEST);
    // Filter across cube faces, so the shadow moments and the reflection show
    // no seams where a face ends (drivers without it filter each face alone).
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Debug groups are for those who look: a debug context or a graphics debugger.
    openDebugGroups(debugContextsRequested || graphicsDebuggerInProcess());
    if (debugContextsRequested) {
        if (!isDebugContext())
            std::cerr << "GL debug: the driver made no debug context; reporting what it says all the same" << std::endl;
        reportDebugMessages(std::cerr);
    }
    if (hidden) {
        // Program names start over in a new context.
        forgetAllUniformLocations();
        forgetAllProgramSources();
    }
    return ContextProblem::None;
}

GLFWwindow* openHiddenContext(int width, int height, const char* title, std::string& error) {
    ContextOpening opening = createContextWindow(ContextKind::Hidden, width, height, title);
    if (!opening.window) {
        error = opening.error;
        return nullptr;
    }
    if (loadContextEntryPoints(ContextKind::Hidden, error) != ContextProblem::None)
        return nullptr;
    return opening.window;
}
