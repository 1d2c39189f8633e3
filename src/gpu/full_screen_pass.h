#pragma once

// A fragment program run once for every pixel of the viewport, drawn as one
// triangle made from the vertex index (Shader/FullScreen.vs), over whatever
// the framebuffer holds. Its program and vertex array live until the context
// ends, as every program does.
class FullScreenPass {
public:
    explicit FullScreenPass(const char* fragmentPath);

    // Draws with the program current (its uniforms set by the caller), passing
    // the depth test everywhere and leaving the depth buffer as it was.
    void draw() const;

    unsigned int program = 0;

private:
    unsigned int vertexArray_ = 0;
};
