/*
 * The constructors all end in one buildProgram call, whose result becomes programId; two-stage
 * programs pass an empty geometry path, depth programs take three files from one directory.
 */
#include "gpu/shader.h"

#include "gpu/program_build.h"
#include "gpu/program_sources.h"

namespace {

ProgramSources depthProgramSources(const std::filesystem::path& directory, const std::vector<std::string>& defines) {
    const auto path = [&directory](const char* file) { return (directory / file).string(); };
    // Filled by position: vertex, fragment, geometry, defines.
    return {path("TestDepthShader.vs"), path("TestDepthShader.fs"), path("TestDepthShader.gs"), defines};
}

}  // namespace

Shader::Shader(const char* vertexPath, const char* fragmentPath) : Shader(vertexPath, fragmentPath, {}) {}

Shader::Shader(const char* vertexPath, const char* fragmentPath, const std::vector<std::string>& defines)
    : programId(buildProgram({vertexPath, fragmentPath, "", defines})) {}

Shader::Shader() : Shader(std::vector<std::string>{}) {}

Shader::Shader(const std::vector<std::string>& defines) : Shader(std::filesystem::path("Shader"), defines, 0) {}

Shader Shader::depthProgramIn(const std::filesystem::path& directory, const std::vector<std::string>& defines) {
    return Shader(directory, defines, 0);
}

// The unnamed int carries no value and only sets this private overload apart. A failed build still
// leaves a program name in programId.
Shader::Shader(const std::filesystem::path& directory, const std::vector<std::string>& defines, int)
    : programId(buildProgram(depthProgramSources(directory, defines))) {}
