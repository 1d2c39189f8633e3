#pragma once

#include <string>

// A named debug group around a stretch of GL calls for as long as it lives:
// graphics debuggers show the frame as a tree of these (a pass, an object's
// draw), and the debug output names the group a message came from. The name
// must outlive the group (a literal, a pass's or an object's name).
class DebugGroup {
public:
    explicit DebugGroup(const char* name);
    ~DebugGroup();
    DebugGroup(const DebugGroup&) = delete;
    DebugGroup& operator=(const DebugGroup&) = delete;

private:
    bool opened_;
};

// Whether groups are opened at all. They cost llvmpipe's main thread about
// a tenth of its time a frame, so they are off unless someone looks: with a
// debug context, or a graphics debugger in the process. Off, a DebugGroup
// makes no GL call.
void openDebugGroups(bool on);

// Whether RenderDoc's or apitrace's library is loaded into this process.
bool graphicsDebuggerInProcess();

// The open groups, outermost first, joined by " / "; empty outside any.
std::string debugGroupPath();
