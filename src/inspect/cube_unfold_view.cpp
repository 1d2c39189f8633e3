/*
 * Clears the bound framebuffer to black and draws one full-screen pass that reads the cube map
 * from texture unit 0.
 */
#include "inspect/cube_unfold_view.h"

#include <glad/gl.h>

CubeUnfoldView::CubeUnfoldView() : pass_("Shader/CubeUnfold.fs") {}

void CubeUnfoldView::draw(unsigned int cubeMap, CubeContent content, int width, int height, float farPlane) const {
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(pass_.program);
    glUniform2f(glGetUniformLocation(pass_.program, "frameSize"), static_cast<float>(width),
                static_cast<float>(height));
    // The shader receives the enumerator's number, so reordering CubeContent means changing the
    // shader's cases with it.
    glUniform1i(glGetUniformLocation(pass_.program, "content"), static_cast<int>(content));
    glUniform1f(glGetUniformLocation(pass_.program, "farPlane"), farPlane);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    pass_.draw();
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}
