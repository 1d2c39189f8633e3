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

// Whether groups are opened at all (they are by default); off, a DebugGroup
// makes no GL call.
void openDebugGroups(bool on);

// The open groups, outermost first, joined by " / "; empty outside any.
std::string debugGroupPath();
