#include "gpu/shader.h"

#include "gpu/program_sources.h"
#include "base/startup_profile.h"
#include "gpu/uniform_locations.h"

#include <glad/gl.h>

#include <algorithm>
#include <cstdio>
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
    rememberProgramSources(programId, {vertexPath, fragmentPath, "", defines});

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
    const auto path = [&directory](const char* file) { return (directory / file).string(); };
    try {
        // The geometry file is read last, so losing it alone keeps the other
        // two stages' texts.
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
    rememberProgramSources(programId,
                           {path("TestDepthShader.vs"), path("TestDepthShader.fs"), path("TestDepthShader.gs"), defines});

    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteShader(geometry);
}

namespace {

// Lines withDefines put in after the `#version` line: the compiler counts
// them, the file does not have them.
unsigned insertedLines(const std::string& text, const std::vector<std::string>& defines) {
    return text.compare(0, 8, "#version") == 0 ? static_cast<unsigned>(defines.size()) : 0;
}

// "0:12(5): error: ..." (the driver's source 0, line 12, column 5) becomes
// "Shader/Light.fs:12:5: error: ...", the form editors jump to, with the
// file's own line number; other lines are prefixed with the file.
std::string locatedLog(const std::string& log, const std::string& file, unsigned inserted = 0) {
    std::istringstream lines(log);
    std::string line;
    std::string located;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        unsigned source = 0, lineNumber = 0, column = 0;
        int consumed = 0;
        if (std::sscanf(line.c_str(), "%u:%u(%u):%n", &source, &lineNumber, &column, &consumed) == 3 && consumed > 0) {
            if (lineNumber > 1 + inserted)
                lineNumber -= inserted;
            located += file + ":" + std::to_string(lineNumber) + ":" + std::to_string(column) + ":" +
                       line.substr(static_cast<std::size_t>(consumed)) + "\n";
        } else {
            located += file + ": " + line + "\n";
        }
    }
    return located;
}

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.c_str();
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    return log.c_str();
}

void detachAll(GLuint program) {
    GLint count = 0;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &count);
    std::vector<GLuint> attached(static_cast<std::size_t>(count));
    if (count > 0)
        glGetAttachedShaders(program, count, nullptr, attached.data());
    for (GLuint shader : attached)
        glDetachShader(program, shader);
}

}  // namespace

std::string rebuildPrograms(const std::vector<unsigned int>& programs, const ProgramSources& sources) {
    struct Stage {
        GLenum type;
        const std::string* file;
        GLuint shader;
    };
    std::vector<Stage> stages = {{GL_VERTEX_SHADER, &sources.vertex, 0}, {GL_FRAGMENT_SHADER, &sources.fragment, 0}};
    if (!sources.geometry.empty())
        stages.push_back({GL_GEOMETRY_SHADER, &sources.geometry, 0});

    std::string problems;
    for (Stage& stage : stages) {
        std::ifstream file;
        file.exceptions(std::ifstream::failbit | std::ifstream::badbit);
        std::string text;
        unsigned inserted = 0;
        try {
            const std::string fileText = readWhole(file, stage.file->c_str());
            inserted = insertedLines(fileText, sources.defines);
            text = withDefines(fileText, sources.defines);
        } catch (const std::ios_base::failure&) {
            problems += *stage.file + ": cannot be read\n";
            continue;
        }
        stage.shader = glCreateShader(stage.type);
        const char* source = text.c_str();
        glShaderSource(stage.shader, 1, &source, nullptr);
        glCompileShader(stage.shader);
        GLint compiled = GL_FALSE;
        glGetShaderiv(stage.shader, GL_COMPILE_STATUS, &compiled);
        if (!compiled)
            problems += locatedLog(shaderLog(stage.shader), *stage.file, inserted);
    }

    // A trial link first: relinking a program that then fails would leave it
    // without the executable it draws with now.
    if (problems.empty()) {
        const GLuint trial = glCreateProgram();
        for (const Stage& stage : stages)
            glAttachShader(trial, stage.shader);
        glLinkProgram(trial);
        if (!isLinkedProgram(trial))
            problems += locatedLog(programLog(trial), sources.describe());
        detachAll(trial);
        glDeleteProgram(trial);
    }

    if (problems.empty()) {
        for (unsigned int program : programs) {
            if (!glIsProgram(program))
                continue;
            detachAll(program);
            for (const Stage& stage : stages)
                glAttachShader(program, stage.shader);
            glLinkProgram(program);
            detachAll(program);
            forgetUniformLocations(program);
        }
    }
    for (const Stage& stage : stages)
        glDeleteShader(stage.shader);
    return problems;
}
