/*
 * Answers uniform lookups from one table per program and asks the driver only for names not yet
 * stored. Deleting a program or forgetting its locations drops its table, and the next lookup
 * starts again.
 */
#include "gpu/uniform_locations.h"

#include <glad/gl.h>

#include <unordered_map>

#include "gpu/linked_program.h"
#include "gpu/program_sources.h"

namespace {

using LocationTable = std::unordered_map<std::string, GLint>;

std::unordered_map<GLuint, LocationTable>& tables() {
    static std::unordered_map<GLuint, LocationTable> byProgram;
    return byProgram;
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
    // A name the program does not declare is stored too, as -1, so repeated lookups of it also
    // stay out of the driver.
    if (isLinkedProgram(program))
        tables()[program].emplace(name, location);
    return location;
}

void deleteProgram(unsigned int program) {
    glDeleteProgram(program);
    tables().erase(program);
    forgetProgramSources(program);
}

void forgetUniformLocations(unsigned int program) { tables().erase(program); }

void forgetAllUniformLocations() { tables().clear(); }
