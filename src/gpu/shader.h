#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProgramSources;

// One linked OpenGL program built from GLSL files. The object only names the
// program and does not own it: copies share it, and it lives until someone
// calls deleteProgram (uniform_locations.h) or the context ends.
class Shader {
public:
    // Two-stage program: vertex + fragment from the given paths.
    Shader(const char* vertexPath, const char* fragmentPath);
    // The same with each name of `defines` defined (`#define NAME`) in both
    // stages, right after their `#version` line: one file, several programs.
    Shader(const char* vertexPath, const char* fragmentPath, const std::vector<std::string>& defines);
    // Three-stage depth program from "Shader/TestDepthShader.vs", ".gs" and ".fs".
    Shader();
    // The same with `defines`, as above.
    explicit Shader(const std::vector<std::string>& defines);
    // The three-stage depth program from the TestDepthShader files in
    // `directory` instead of "Shader/", with `defines`.
    static Shader depthProgramIn(const std::filesystem::path& directory, const std::vector<std::string>& defines);

    unsigned int programId = 0;

private:
    Shader(const std::filesystem::path& directory, const std::vector<std::string>& defines, int);
};

// Whether `program` names a program object whose last link succeeded; asks
// the driver without raising an error for other names.
bool isLinkedProgram(unsigned int program);

// Builds `programs`, all made from `sources`, again from those files as they
// are now, each keeping its GL name, so everything that holds the name draws
// with the new code. Each stage is compiled once for all of them. Their
// uniform locations are forgotten. When a stage does not compile or the
// stages do not link, nothing changes and the result says why, one
// "file:line:column: message" line per problem; empty when they were rebuilt.
std::string rebuildPrograms(const std::vector<unsigned int>& programs, const ProgramSources& sources);
