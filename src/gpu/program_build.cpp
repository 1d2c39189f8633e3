#include "gpu/program_build.h"

#include <glad/gl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

#include "base/startup_profile.h"
#include "gpu/linked_program.h"
#include "gpu/object_label.h"
#include "gpu/program_sources.h"
#include "gpu/uniform_locations.h"

namespace {

// Start-up's lines have always shown the driver's log cut to what a 512-byte
// buffer held.
constexpr std::size_t kStartupLogLength = 511;

const char* const kProgramStage = "program read, compile and link";

// How a build says what went wrong: start-up prints its fixed lines at once;
// a reload collects "file:line:column: message" lines for the overlay.
enum class Messages { Startup, Located };

std::string readWhole(const std::string& path) {
    // A directory opens like a file and reads as an empty text. (A path that
    // cannot be looked at fails at the open below, like a missing file.)
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw std::ios_base::failure(path + " is a directory");
    std::ifstream file;
    file.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    file.open(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The GLSL version a text declares on its first line; 110 without one.
int declaredVersion(const std::string& text) {
    int version = 110;
    if (text.compare(0, 8, "#version") == 0)
        std::sscanf(text.c_str() + 8, "%d", &version);
    return version;
}

// A `#line` directive after which the compiler counts from `nextLine`.
// Before GLSL 3.30 the directive names the line before the next one.
std::string lineDirective(unsigned nextLine, int version) {
    return "#line " + std::to_string(version >= 330 ? nextLine : nextLine - 1) + "\n";
}

// "0:12(5): error: ..." (the driver's source 0, line 12, column 5) becomes
// "Shader/Light.fs:12:5: error: ...", the form editors jump to; other lines
// are prefixed with the file.
std::string locatedLog(const std::string& log, const std::string& file) {
    std::istringstream lines(log);
    std::string line;
    std::string located;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        unsigned source = 0, lineNumber = 0, column = 0;
        int consumed = 0;
        if (std::sscanf(line.c_str(), "%u:%u(%u):%n", &source, &lineNumber, &column, &consumed) == 3 && consumed > 0) {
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

const char* startupCompileFailure(GLenum type) {
    switch (type) {
    case GL_VERTEX_SHADER: return "ERROR::SHADER::VERTEX::COMPILATION_FAILED\n";
    case GL_GEOMETRY_SHADER: return "ERROR::SHADER::GEOMETRY::COMPILATION_FAILED\n";
    default: return "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n";
    }
}

// The stages of one program, read and compiled; the shader objects go with it.
class CompiledStages {
public:
    CompiledStages(const ProgramSources& sources, Messages messages) : sources_(sources), messages_(messages) {
        stages_ = {{GL_VERTEX_SHADER, sources.vertex}, {GL_FRAGMENT_SHADER, sources.fragment}};
        if (!sources.geometry.empty())
            stages_.push_back({GL_GEOMETRY_SHADER, sources.geometry});
        read();
        for (Stage& stage : stages_)
            compile(stage);
    }
    ~CompiledStages() {
        for (const Stage& stage : stages_)
            if (stage.shader != 0)
                glDeleteShader(stage.shader);
    }
    CompiledStages(const CompiledStages&) = delete;
    CompiledStages& operator=(const CompiledStages&) = delete;

    void linkInto(GLuint program) const {
        for (const Stage& stage : stages_)
            glAttachShader(program, stage.shader);
        glLinkProgram(program);
    }

    // Whether `program` linked; says why not.
    bool linked(GLuint program) {
        if (isLinkedProgram(program))
            return true;
        const std::string log = programLog(program);
        if (messages_ == Messages::Startup)
            std::cout << "ERROR::SHADER::PROGRAM::LINKING_FAILED\n" << log.substr(0, kStartupLogLength) << std::endl;
        else
            problems_ += locatedLog(log, sources_.describe());
        return false;
    }

    // The located lines so far (a reload's); empty when every stage compiled.
    const std::string& problems() const { return problems_; }

private:
    struct Stage {
        Stage(GLenum type, std::string file) : type(type), file(std::move(file)) {}
        GLenum type;
        std::string file;
        std::string text;
        bool read = false;
        GLuint shader = 0;
    };

    void read() {
        for (Stage& stage : stages_) {
            try {
                const std::string fileText = readWhole(stage.file);
                stage.text = stageSourceWithDefines(fileText, sources_.defines);
                stage.read = true;
            } catch (const std::ios_base::failure&) {
                if (messages_ == Messages::Located) {
                    problems_ += stage.file + ": cannot be read\n";
                    continue;
                }
                std::cout << "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ" << std::endl;
                // Start-up goes on with empty texts, which fail to compile
                // and say so: the vertex and fragment texts stand or fall
                // together, and a geometry file, read last, alone.
                for (Stage& each : stages_)
                    if (!each.read || stage.type != GL_GEOMETRY_SHADER)
                        each.text.clear();
                return;
            }
        }
    }

    // Start-up compiles every stage, read or not; a reload only those read.
    void compile(Stage& stage) {
        if (!stage.read && messages_ == Messages::Located)
            return;
        stage.shader = glCreateShader(stage.type);
        labelObject(GL_SHADER, stage.shader, stage.file);
        const char* source = stage.text.c_str();
        glShaderSource(stage.shader, 1, &source, nullptr);
        glCompileShader(stage.shader);
        GLint compiled = GL_FALSE;
        glGetShaderiv(stage.shader, GL_COMPILE_STATUS, &compiled);
        if (compiled)
            return;
        const std::string log = shaderLog(stage.shader);
        if (messages_ == Messages::Startup)
            std::cout << startupCompileFailure(stage.type) << log.substr(0, kStartupLogLength) << std::endl;
        else
            problems_ += locatedLog(log, stage.file);
    }

    const ProgramSources& sources_;
    const Messages messages_;
    std::vector<Stage> stages_;
    std::string problems_;
};

}  // namespace

// The defines go after the first line, which GLSL wants to be `#version`;
// a text without one gets them first and fails to compile as it would
// anyway. A `#line` after them gives the compiler the file's own line
// numbers back, so every log names the line an editor shows.
std::string stageSourceWithDefines(const std::string& text, const std::vector<std::string>& defines) {
    if (defines.empty())
        return text;
    std::string lines;
    for (const std::string& name : defines)
        lines += "#define " + name + "\n";
    const int version = declaredVersion(text);
    if (text.compare(0, 8, "#version") != 0)
        return lines + lineDirective(1, version) + text;
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos)
        return text + "\n" + lines;
    return text.substr(0, lineEnd + 1) + lines + lineDirective(2, version) + text.substr(lineEnd + 1);
}

unsigned int buildProgram(const ProgramSources& sources) {
    StartupStage stage(kProgramStage);
    CompiledStages stages(sources, Messages::Startup);
    const GLuint program = glCreateProgram();
    // Named by its files until its owner gives it a better name.
    labelObject(GL_PROGRAM, program, sources.describe());
    stages.linkInto(program);
    stages.linked(program);
    rememberProgramSources(program, sources);
    return program;
}

std::string rebuildPrograms(const std::vector<unsigned int>& programs, const ProgramSources& sources) {
    CompiledStages stages(sources, Messages::Located);
    if (!stages.problems().empty())
        return stages.problems();

    // A trial link first: relinking a program that then fails would leave it
    // without the executable it draws with now.
    const GLuint trial = glCreateProgram();
    labelObject(GL_PROGRAM, trial, "trial link of " + sources.describe());
    stages.linkInto(trial);
    const bool linked = stages.linked(trial);
    detachAll(trial);
    glDeleteProgram(trial);
    if (!linked)
        return stages.problems();

    for (unsigned int program : programs) {
        if (!glIsProgram(program))
            continue;
        detachAll(program);
        stages.linkInto(program);
        detachAll(program);
        forgetUniformLocations(program);
    }
    return {};
}
