/*
 * Brings up GLFW, a hidden window and the OpenGL entry points in that order, and shuts GLFW down
 * again when a later stage fails. The size is checked before GLFW starts, so a refusal there has
 * nothing to undo.
 */
#include "headless_context.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include "app/config.h"
#include "gpu/program_sources.h"
#include "gpu/uniform_locations.h"

GLFWwindow* openHiddenContext(int width, int height, const char* title, std::string& error) {
    if (!windowSizeFits(width, height)) {
        error = "cannot render " + std::to_string(width) + "x" + std::to_string(height) +
                " frames: each side must be 1 to " + std::to_string(kMaxWindowSize) + " pixels";
        return nullptr;
    }
    if (!glfwInit()) {
        error = "cannot start GLFW (no display? run it under xvfb-run -a)";
        return nullptr;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 4);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        error = "cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                " OpenGL 4.4 core context";
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    // The loader asks the current context for its functions, so it has to follow
    // glfwMakeContextCurrent. On failure glfwTerminate destroys the window as well.
    if (!gladLoadGL(glfwGetProcAddress)) {
        glfwTerminate();
        error = "cannot load the OpenGL entry points";
        return nullptr;
    }
    glEnable(GL_DEPTH_TEST);
    // Program names start over in a new context.
    forgetAllUniformLocations();
    forgetAllProgramSources();
    return window;
}
