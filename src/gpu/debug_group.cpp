#include "gpu/debug_group.h"

#include <glad/gl.h>

#include <vector>

namespace {

bool groupsOpened = true;

// GL keeps the stack but gives no way to read its names back.
std::vector<const char*>& openGroups() {
    static std::vector<const char*> groups;
    return groups;
}

}  // namespace

DebugGroup::DebugGroup(const char* name) : opened_(groupsOpened) {
    if (!opened_)
        return;
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, name);
    openGroups().push_back(name);
}

DebugGroup::~DebugGroup() {
    if (!opened_)
        return;
    glPopDebugGroup();
    openGroups().pop_back();
}

void openDebugGroups(bool on) { groupsOpened = on; }

std::string debugGroupPath() {
    std::string path;
    for (const char* name : openGroups())
        path += (path.empty() ? "" : " / ") + std::string(name);
    return path;
}
