#pragma once

#include <filesystem>
#include <optional>
#include <string>

// glslangValidator, the Khronos reference compiler (Debian's glslang-tools);
// nothing when it is not installed.
std::optional<std::filesystem::path> findReferenceCompiler();

// Its errors and warnings for `text` compiled as the stage of a file named
// `stageFile` ("Shader/Light.fs", ".vs", ".gs"; also ".vert" and ".frag"),
// each line naming that file; empty when it has nothing to say.
std::string referenceCompilerProblems(const std::filesystem::path& compiler, const std::string& text,
                                      const std::string& stageFile);
