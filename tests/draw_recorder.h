#pragma once

#include <glad/gl.h>

#include <vector>

// One indexed draw as the driver received it, with the state it ran in.
struct RecordedDraw {
    GLuint vertexArray;
    GLuint program;
    bool cullFace;
    GLuint cubeMapOnUnit5;
};

// Records every glDrawElements made while it exists, by wrapping the loaded
// entry point; each draw still runs on the real driver.
class DrawRecorder {
public:
    DrawRecorder();
    ~DrawRecorder();
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    const std::vector<RecordedDraw>& draws() const { return draws_; }

private:
    static void GLAD_API_PTR record(GLenum mode, GLsizei count, GLenum type, const void* indices);

    static DrawRecorder* active_;
    PFNGLDRAWELEMENTSPROC real_;
    std::vector<RecordedDraw> draws_;
};
