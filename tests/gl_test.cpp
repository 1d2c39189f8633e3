/*
 * Sets up the OpenGL context that tests share and builds small programs on it. A fixture's setup
 * asks for the window, created by the first call, then drains errors so that codes left by one
 * test don't count against the next.
 */
#include "gl_test.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "app/gl_context.h"

GLFWwindow* testContextWindow() {
    // The initializer runs once, so a null result is kept too and later tests fail without
    // retrying.
    static GLFWwindow* window = [] () -> GLFWwindow* {
        glfwSetErrorCallback([](int code, const char* description) {
            std::fprintf(stderr, "GLFW error %d: %s\n", code, description);
        });
        // A busy virtual display has been seen to refuse a context now and
        // then while many test processes start at once; try a few times.
        for (int attempt = 0; attempt < 4; ++attempt) {
            std::string error;
            if (GLFWwindow* created = openHiddenContext(64, 64, "skaldmark-test", error))
                return created;
            // Waits 250, 500, 1000, then 2000 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(250 << attempt));
        }
        return nullptr;
    }();
    return window;
}

void GLTest::SetUp() {
    // A fatal failure leaves SetUp here, before any GL call.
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

GLuint linkProgramFromSources(const char* vertexSource, const char* fragmentSource) {
    const GLuint program = glCreateProgram();
    for (auto [stage, source] : {std::pair{GL_VERTEX_SHADER, vertexSource}, {GL_FRAGMENT_SHADER, fragmentSource}}) {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // While attached, the shader is only marked for deletion; it goes with the program.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}
