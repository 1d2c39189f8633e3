#include "gpu/shader.h"

#include <glad/gl.h>

#include "gpu/startup_profile.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The driver's log is fetched into a fixed buffer, so it is printed cut to
// 511 characters plus the terminator.
constexpr GLsizei infoLogCapacity = 512;

const char* const kProgramStage = "program read, compile and link";

std::string readWhole(std::ifstream& file, const char* path) {
    // A directory opens like a file and reads as an empty text. (A path that
    // cannot be looked at fails at the open below, like a missing file.)
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw std::ios_base::failure(std::string(path) + " is a directory");
    file.open(path);
    std::stringstream text;
    text << file.rdbuf();
    file.close();
    return text.str();
}

GLuint compileStage(GLenum stage, const std::string& source, const char* failureMessage) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint success = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &success);
    if (!success) {
        char infoLog[infoLogCapacity] = {};
        glGetShaderInfoLog(shader, infoLogCapacity, nullptr, infoLog);
        std::cout << failureMessage << infoLog << std::endl;
    }
    return shader;
}

void reportLinkFailure(GLuint program) {
    if (!isLinkedProgram(program)) {
        char infoLog[infoLogCapacity] = {};
        glGetProgramInfoLog(program, infoLogCapacity, nullptr, infoLog);
        std::cout << "ERROR::SHADER::PROGRAM::LINKING_FAILED\n" << infoLog << std::endl;
    }
}

// The defines go after the first line, which GLSL wants to be `#version`;
// a text without one gets them first and fails to compile as it would anyway.
std::string withDefines(const std::string& text, const std::vector<std::string>& defines) {
    if (defines.empty())
        return text;
    std::string lines;
    for (const std::string& name : defines)
        lines += "#define " + name + "\n";
    if (text.compare(0, 8, "#version") != 0)
        return lines + text;
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos)
        return text + "\n" + lines;
    return text.substr(0, lineEnd + 1) + lines + text.substr(lineEnd + 1);
}

void reportReadFailure() {
    std::cout << "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ" << std::endl;
}

}  // namespace

Shader::Shader(const char* vertexPath, const char* fragmentPath) : Shader(vertexPath, fragmentPath, {}) {}

Shader::Shader(const char* vertexPath, const char* fragmentPath, const std::vector<std::string>& defines) {
    StartupStage stage(kProgramStage);
    programId = 0;
    std::string vertexCode;
    std::string fragmentCode;
    std::ifstream vertexFile;
    std::ifstream fragmentFile;
    vertexFile.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    fragmentFile.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    try {
        // Both texts are assigned only once both files were read, so a failure
        // leaves both stages with empty text.
        std::string vertexText = readWhole(vertexFile, vertexPath);
        std::string fragmentText = readWhole(fragmentFile, fragmentPath);
        vertexCode = withDefines(vertexText, defines);
        fragmentCode = withDefines(fragmentText, defines);
    } catch (const std::ios_base::failure&) {
        reportReadFailure();
    }

    GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexCode, "ERROR::SHADER::VERTEX::COMPILATION_FAILED\n");
    GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentCode, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n");

    programId = glCreateProgram();
    glAttachShader(programId, vertex);
    glAttachShader(programId, fragment);
    glLinkProgram(programId);
    reportLinkFailure(programId);

    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

bool isLinkedProgram(unsigned int program) {
    if (!glIsProgram(program))
        return false;
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

Shader::Shader() : Shader(std::vector<std::string>{}) {}

Shader::Shader(const std::vector<std::string>& defines) : Shader(std::filesystem::path("Shader"), defines, 0) {}

Shader Shader::depthProgramIn(const std::filesystem::path& directory, const std::vector<std::string>& defines) {
    return Shader(directory, defines, 0);
}

Shader::Shader(const std::filesystem::path& directory, const std::vector<std::string>& defines, int) {
    StartupStage stage(kProgramStage);
    programId = 0;
    std::string vertexCode;
    std::string fragmentCode;
    std::string geometryCode;
    std::ifstream vertexFile;
    std::ifstream fragmentFile;
    std::ifstream geometryFile;
    vertexFile.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    fragmentFile.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    geometryFile.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    try {
        // The geometry file is read last, so losing it alone keeps the other
        // two stages' texts.
        const auto path = [&directory](const char* file) { return (directory / file).string(); };
        std::string vertexText = readWhole(vertexFile, path("TestDepthShader.vs").c_str());
        std::string fragmentText = readWhole(fragmentFile, path("TestDepthShader.fs").c_str());
        vertexCode = withDefines(vertexText, defines);
        fragmentCode = withDefines(fragmentText, defines);
        geometryCode = withDefines(readWhole(geometryFile, path("TestDepthShader.gs").c_str()), defines);
    } catch (const std::ios_base::failure&) {
        reportReadFailure();
    }

    GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexCode, "ERROR::SHADER::VERTEX::COMPILATION_FAILED\n");
    GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentCode, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n");
    GLuint geometry = compileStage(GL_GEOMETRY_SHADER, geometryCode, "ERROR::SHADER::GEOMETRY::COMPILATION_FAILED\n");

    programId = glCreateProgram();
    glAttachShader(programId, vertex);
    glAttachShader(programId, fragment);
    glAttachShader(programId, geometry);
    glLinkProgram(programId);
    reportLinkFailure(programId);

    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteShader(geometry);
}
