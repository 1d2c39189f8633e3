#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One linked OpenGL program built from GLSL files by buildProgram
// (program_build.h). The object only names the program and does not own it:
// copies share it, and it lives until someone calls deleteProgram
// (uniform_locations.h) or the context ends.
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
