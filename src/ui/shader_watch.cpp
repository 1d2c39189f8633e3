/*
 * Watches one directory, not its subdirectories, through inotify and turns the queued events into
 * a list of changed paths. A negative fd_ means there is no watch: changedFiles then returns an
 * empty list and the destructor has nothing to close.
 */
#include "ui/shader_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

ShaderWatch::ShaderWatch(std::filesystem::path directory) : directory_(std::move(directory)) {
    // Non-blocking, so that changedFiles returns at once when nothing was saved.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Editors save in place (close after writing) or write a new file and
    // rename it over the old one (moved in).
    if (fd_ >= 0 && inotify_add_watch(fd_, directory_.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) >= 0)
        return;
    // The message comes before close, which could overwrite errno.
    std::cout << "Shader reload: cannot watch " << directory_.string() << " (" << std::strerror(errno)
              << "); F5 still rebuilds the programs" << std::endl;
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

ShaderWatch::~ShaderWatch() {
    if (fd_ >= 0)
        close(fd_);
}

std::vector<std::filesystem::path> ShaderWatch::changedFiles() {
    std::vector<std::filesystem::path> changed;
    if (fd_ < 0)
        return changed;
    // Aligned because the bytes are read in place as inotify_event records.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(fd_, buffer, sizeof buffer);
        if (length <= 0)
            break;  // EAGAIN: nothing (more) happened
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0) {
                const std::filesystem::path file = directory_ / event->name;
                // A file saved several times between two calls is listed once.
                if (std::find(changed.begin(), changed.end(), file) == changed.end())
                    changed.push_back(file);
            }
            // Records vary in length: len counts the name with its padding, so a 16 byte header
            // with a len of 16 moves on by 32.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return changed;
}
