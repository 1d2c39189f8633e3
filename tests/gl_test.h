#pragma once

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

// Hands a test a real OpenGL 4.4 core context: a hidden GLFW window, created
// once per process and kept current. Under Xvfb this is Mesa's llvmpipe.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// The shared hidden window (created on first use); null if it cannot be made.
GLFWwindow* testContextWindow();

// Links a program from vertex and fragment source text, unchecked: a broken
// source gives an unlinked program.
GLuint linkProgramFromSources(const char* vertexSource, const char* fragmentSource);

// Drains glGetError; returns the codes in the order they came.
std::vector<GLenum> drainGLErrors();
