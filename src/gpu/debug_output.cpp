/*
 * Prints GL's debug messages as single lines of text. reportDebugMessages stores the stream in one
 * process-wide record and registers the callback, which adds the current debug group path, formats
 * the line and writes it if it is new. The stream is kept by pointer, so it must outlive the
 * reporting.
 */
#include "gpu/debug_output.h"

#include <glad/gl.h>

#include <set>

#include "gpu/debug_group.h"

namespace {

const char* sourceName(GLenum source) {
    switch (source) {
    case GL_DEBUG_SOURCE_API: return "api";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "window-system";
    case GL_DEBUG_SOURCE_SHADER_COMPILER: return "shader-compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY: return "third-party";
    case GL_DEBUG_SOURCE_APPLICATION: return "application";
    default: return "other";
    }
}

const char* typeName(GLenum type) {
    switch (type) {
    case GL_DEBUG_TYPE_ERROR: return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "deprecated";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "undefined-behaviour";
    case GL_DEBUG_TYPE_PORTABILITY: return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE: return "performance";
    case GL_DEBUG_TYPE_MARKER: return "marker";
    default: return "other";
    }
}

const char* severityName(GLenum severity) {
    switch (severity) {
    case GL_DEBUG_SEVERITY_HIGH: return "high";
    case GL_DEBUG_SEVERITY_MEDIUM: return "medium";
    case GL_DEBUG_SEVERITY_LOW: return "low";
    default: return "notification";
    }
}

struct Report {
    std::ostream* out = nullptr;
    // Every line printed since reporting last started; it grows with each distinct message.
    std::set<std::string> seen;
};

Report& report() {
    static Report current;
    return current;
}

void GLAD_API_PTR onDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                 const GLchar* message, const void*) {
    Report& to = report();
    if (!to.out)
        return;
    // A negative length means the message ends in a null character.
    const std::string text = length >= 0 ? std::string(message, static_cast<std::size_t>(length)) : message;
    const std::string line = debugMessageLine(source, type, severity, id, debugGroupPath(), text);
    // The whole line is compared, group path included, so the same message from two different
    // groups is printed twice. insert() reports true only for a line not seen before.
    if (to.seen.insert(line).second)
        *to.out << line << std::endl;
}

}  // namespace

bool isDebugContext() {
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    return (flags & GL_CONTEXT_FLAG_DEBUG_BIT) != 0;
}

std::string debugMessageLine(unsigned int source, unsigned int type, unsigned int severity, unsigned int id,
                             const std::string& groupPath, const std::string& message) {
    std::string text = message;
    // Some messages bring their own line end: "slow path \n" becomes "slow path", so the report
    // doesn't get blank lines.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return std::string("GL debug: ") + sourceName(source) + " " + typeName(type) + " " + severityName(severity) +
           " id " + std::to_string(id) + " in " + (groupPath.empty() ? "(no group)" : groupPath) + ": " + text;
}

void reportDebugMessages(std::ostream& out) {
    report().out = &out;
    // Starting again, even on the same stream, lets earlier messages be printed once more.
    report().seen.clear();
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // Everything is enabled first and the two group types switched off after it; in the other
    // order this call would turn them on again.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_PUSH_GROUP, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_POP_GROUP, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageCallback(onDebugMessage, nullptr);
}
