#include "gl_test.h"

#include <vector>

GLFWwindow* testContextWindow() {
    static GLFWwindow* window = [] () -> GLFWwindow* {
        if (!glfwInit())
            return nullptr;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 4);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* created = glfwCreateWindow(64, 64, "skaldmark-test", nullptr, nullptr);
        if (!created)
            return nullptr;
        glfwMakeContextCurrent(created);
        if (!gladLoadGL(glfwGetProcAddress))
            return nullptr;
        glEnable(GL_DEPTH_TEST);
        return created;
    }();
    return window;
}

void GLTest::SetUp() {
    ASSERT_NE(testContextWindow(), nullptr)
        << "no OpenGL 4.4 core context: run the tests under Xvfb (./scripts/test does)";
    drainGLErrors();
}

std::vector<GLenum> drainGLErrors() {
    std::vector<GLenum> errors;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        errors.push_back(error);
    return errors;
}
