/*
 * Swaps GLAD's glDrawElements pointer for a static function that stores the current state and
 * forwards the call. active_ leads it back to the instance, so recorders must not overlap.
 */
#include "draw_recorder.h"

DrawRecorder* DrawRecorder::active_ = nullptr;

DrawRecorder::DrawRecorder() : real_(glad_glDrawElements) {
    active_ = this;
    glad_glDrawElements = &DrawRecorder::record;
}

DrawRecorder::~DrawRecorder() {
    glad_glDrawElements = real_;
    active_ = nullptr;
}

void GLAD_API_PTR DrawRecorder::record(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    GLint vertexArray = 0, program = 0, activeUnit = 0, cubeMap = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    // Cube map bindings belong to a texture unit; the caller's unit is restored before the draw.
    glActiveTexture(GL_TEXTURE5);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &cubeMap);
    glActiveTexture(static_cast<GLenum>(activeUnit));
    active_->draws_.push_back({static_cast<GLuint>(vertexArray), static_cast<GLuint>(program),
                               glIsEnabled(GL_CULL_FACE) == GL_TRUE, static_cast<GLuint>(cubeMap)});
    active_->real_(mode, count, type, indices);
}
