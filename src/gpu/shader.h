#pragma once

// One linked OpenGL program built from GLSL files. The program is never
// deleted: it lives until the context ends.
class Shader {
public:
    // Two-stage program: vertex + fragment from the given paths.
    Shader(const char* vertexPath, const char* fragmentPath);
    // Three-stage depth program from "Shader/TestDepthShader.vs", ".gs" and ".fs".
    Shader();

    unsigned int programId = 0;
};
