/*
 * Checks shader text held in memory with glslangValidator: the text is written to a temporary file
 * whose extension gives the stage, and the tool's output is reduced to its problem lines.
 */
#include "reference_compiler.h"

#include <sstream>

#include "test_support.h"

namespace fs = std::filesystem;

std::optional<fs::path> findReferenceCompiler() {
    for (const char* place : {"/usr/bin/glslangValidator", "/usr/local/bin/glslangValidator"})
        if (fs::exists(place))
            return fs::path(place);
    return std::nullopt;
}

namespace {

// The compiler tells the stage by the file's extension.
const char* stageExtension(const std::string& stageFile) {
    const std::string extension = fs::path(stageFile).extension().string();
    if (extension == ".vs" || extension == ".vert")
        return "vert";
    if (extension == ".gs" || extension == ".geom")
        return "geom";
    // "Shader/Light.fs" matches neither test and ends here, as does any unknown extension.
    return "frag";
}

}  // namespace

std::string referenceCompilerProblems(const fs::path& compiler, const std::string& text,
                                      const std::string& stageFile) {
    TempDir dir;
    const fs::path source = dir.path() / (std::string("stage.") + stageExtension(stageFile));
    writeTextFile(source, text);
    const ToolRun run = runProgram(compiler.string(), {source.string()});
    std::istringstream lines(run.out + run.err);
    std::string line;
    std::string problems;
    // Only lines starting with ERROR or WARNING count; stageFile goes in front since the compiler
    // saw just the temporary name.
    while (std::getline(lines, line))
        if (line.rfind("ERROR", 0) == 0 || line.rfind("WARNING", 0) == 0)
            problems += stageFile + ": " + line + "\n";
    // A failing exit that printed no such line must still yield a report, because callers take
    // empty as a pass.
    if (run.exitCode != 0 && problems.empty())
        problems = stageFile + ": glslangValidator ended with status " + std::to_string(run.exitCode) + "\n";
    return problems;
}
