/*
 * Calls glGetError until it returns GL_NO_ERROR, since each call reports a single error.
 */
#include "gpu/gl_errors.h"

#include <glad/gl.h>

#include <iostream>

void checkGLErrors(const char* label) {
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        std::cerr << label << static_cast<unsigned int>(error) << std::endl;
}
