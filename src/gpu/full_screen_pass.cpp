#include "gpu/full_screen_pass.h"

#include <glad/gl.h>

#include <string>

#include "gpu/object_label.h"
#include "gpu/shader.h"

FullScreenPass::FullScreenPass(const char* fragmentPath) {
    program = Shader("Shader/FullScreen.vs", fragmentPath).programId;
    glGenVertexArrays(1, &vertexArray_);
    labelObject(GL_VERTEX_ARRAY, vertexArray_, std::string("full-screen triangle for ") + fragmentPath);
}

void FullScreenPass::draw() const {
    // Depth testing stays on for the whole run; it just lets everything through here.
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    glUseProgram(program);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}
