#include "gpu/uniform_locations.h"

#include <glad/gl.h>

#include <unordered_map>

namespace {

using LocationTable = std::unordered_map<std::string, GLint>;

std::unordered_map<GLuint, LocationTable>& tables() {
    static std::unordered_map<GLuint, LocationTable> byProgram;
    return byProgram;
}

bool isLinkedProgram(GLuint program) {
    if (!glIsProgram(program))
        return false;
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

}  // namespace

int uniformLocation(unsigned int program, const std::string& name) {
    const auto table = tables().find(program);
    if (table != tables().end()) {
        const auto found = table->second.find(name);
        if (found != table->second.end())
            return found->second;
    }
    const GLint location = glGetUniformLocation(program, name.c_str());
    if (isLinkedProgram(program))
        tables()[program].emplace(name, location);
    return location;
}
