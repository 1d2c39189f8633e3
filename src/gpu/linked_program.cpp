/*
 * Asks glIsProgram first, because glGetProgramiv raises an error for other names.
 */
#include "gpu/linked_program.h"

#include <glad/gl.h>

bool isLinkedProgram(unsigned int program) {
    if (!glIsProgram(program))
        return false;
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}
