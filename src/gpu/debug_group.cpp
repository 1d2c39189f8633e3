#include "gpu/debug_group.h"

#include <glad/gl.h>
#include <link.h>

#include <cstring>
#include <vector>

namespace {

bool groupsOpened = false;

// Parts of the file names of the libraries the tools put into a process:
// RenderDoc's, and apitrace's GLX and EGL wrappers.
int checkLibrary(dl_phdr_info* info, std::size_t, void* found) {
    for (const char* part : {"librenderdoc", "glxtrace", "egltrace"})
        if (info->dlpi_name && std::strstr(info->dlpi_name, part))
            *static_cast<bool*>(found) = true;
    return 0;
}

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

bool graphicsDebuggerInProcess() {
    bool found = false;
    dl_iterate_phdr(checkLibrary, &found);
    return found;
}

std::string debugGroupPath() {
    std::string path;
    for (const char* name : openGroups())
        path += (path.empty() ? "" : " / ") + std::string(name);
    return path;
}
