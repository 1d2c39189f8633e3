/*
 * Uniform access goes through one name lookup, then through calls that take the program as an
 * argument, so the current program binding stays as it was. The vec3 and float readers cut down
 * the vec4 read. The other functions query context state, so a current context is needed
 * throughout.
 */
#include "gl_probes.h"

#include <gtest/gtest.h>
#include <glm/gtc/type_ptr.hpp>

GLint activeUniformLocation(GLuint program, const std::string& name) {
    const GLint location = glGetUniformLocation(program, name.c_str());
    // The -1 is still returned: program uniform writes ignore it, while glGetUniform raises
    // GL_INVALID_OPERATION and the readers return their zeros.
    if (location < 0)
        ADD_FAILURE() << "program " << program << " has no active uniform " << name;
    return location;
}

glm::mat4 readMat4(GLuint program, const std::string& name) {
    glm::mat4 value(0.0f);
    glGetUniformfv(program, activeUniformLocation(program, name), glm::value_ptr(value));
    return value;
}

glm::vec4 readVec4(GLuint program, const std::string& name) {
    // GL writes as many floats as the uniform holds, up to 16 for a mat4; a lone float leaves
    // value[1] to value[3] at 0.
    float value[16] = {};
    glGetUniformfv(program, activeUniformLocation(program, name), value);
    return {value[0], value[1], value[2], value[3]};
}

glm::vec3 readVec3(GLuint program, const std::string& name) { return glm::vec3(readVec4(program, name)); }

float readFloat(GLuint program, const std::string& name) { return readVec4(program, name).x; }

GLint readInt(GLuint program, const std::string& name) {
    GLint value[16] = {};
    glGetUniformiv(program, activeUniformLocation(program, name), value);
    return value[0];
}

void writeMat4(GLuint program, const std::string& name, const glm::mat4& value) {
    glProgramUniformMatrix4fv(program, activeUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(value));
}

void writeVec4(GLuint program, const std::string& name, const glm::vec4& value) {
    glProgramUniform4f(program, activeUniformLocation(program, name), value.x, value.y, value.z, value.w);
}

void writeVec3(GLuint program, const std::string& name, const glm::vec3& value) {
    glProgramUniform3f(program, activeUniformLocation(program, name), value.x, value.y, value.z);
}

void writeInt(GLuint program, const std::string& name, GLint value) {
    glProgramUniform1i(program, activeUniformLocation(program, name), value);
}

GLuint primitivesGeneratedBy(const std::function<void()>& work) {
    GLuint query = 0;
    glGenQueries(1, &query);
    // One query per target may be active, so work must not begin its own.
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    work();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint count = 0;
    // Blocks until the result is ready.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return count;
}

GLuint cubeMapOnUnitFive() {
    // Cube map bindings are kept per unit, so unit 5 must be active first.
    glActiveTexture(GL_TEXTURE5);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    return static_cast<GLuint>(bound);
}

GLuint currentProgram() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return static_cast<GLuint>(program);
}
