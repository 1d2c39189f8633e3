#pragma once

#include <filesystem>
#include <vector>

// Tells which files of one directory were saved since it was last asked,
// through inotify: asking costs one non-blocking read, and nothing is read
// or checked on disk while no file changes.
class ShaderWatch {
public:
    // Watches `directory` (e.g. "Shader"); a directory that cannot be watched
    // is said in one line and then nothing is watched.
    explicit ShaderWatch(std::filesystem::path directory);
    ~ShaderWatch();
    ShaderWatch(const ShaderWatch&) = delete;
    ShaderWatch& operator=(const ShaderWatch&) = delete;

    bool watching() const { return fd_ >= 0; }
    // The files written or moved into the directory since the last call, as
    // `directory`/name, each once.
    std::vector<std::filesystem::path> changedFiles();

private:
    std::filesystem::path directory_;
    int fd_ = -1;
};
