#pragma once

#include <glad/gl.h>
#include <glm/glm.hpp>

#include <functional>
#include <string>

// Reading uniforms back from linked programs and counting what a draw emits.
// A name the program does not hold is reported as a test failure.

GLint activeUniformLocation(GLuint program, const std::string& name);
glm::mat4 readMat4(GLuint program, const std::string& name);
glm::vec4 readVec4(GLuint program, const std::string& name);
glm::vec3 readVec3(GLuint program, const std::string& name);
float readFloat(GLuint program, const std::string& name);
GLint readInt(GLuint program, const std::string& name);

// Writes values without touching the program binding, to see later whether an upload replaced them.
void writeMat4(GLuint program, const std::string& name, const glm::mat4& value);
void writeVec4(GLuint program, const std::string& name, const glm::vec4& value);
void writeVec3(GLuint program, const std::string& name, const glm::vec3& value);
void writeInt(GLuint program, const std::string& name, GLint value);

// Primitives generated while `work` runs (0 when nothing was drawn).
GLuint primitivesGeneratedBy(const std::function<void()>& work);

// The cube map bound to texture unit 5, the cube-map samplers' unit; leaves that unit active.
GLuint cubeMapOnUnitFive();

GLuint currentProgram();
