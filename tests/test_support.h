#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Puts every piece of process-wide state (settings, render switches, ...)
// back to its start-up value. Tests that touch such state call it first.
void resetProcessState();

// Sets an environment variable (nullopt: unsets it) for the lifetime of the
// object, then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A fresh directory under the system's temporary folder, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A small tmpfs mounted on a fresh folder for the lifetime of the object,
// filled up to the last `freeBytes` (about; tmpfs counts whole pages). Tests
// skip with `whyNot` when mounting is not allowed (no root, no
// CAP_SYS_ADMIN, a container that forbids it).
class FullFileSystem {
public:
    explicit FullFileSystem(std::size_t freeBytes = 0);
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }
    // Every name in the folder but the filler's.
    std::vector<std::string> namesBesideFiller() const;

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string whyNot_;
};

// Changes the working directory for the lifetime of the object.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& dir);
    ~ScopedWorkingDirectory();

private:
    std::filesystem::path previous_;
};

void writeTextFile(const std::filesystem::path& file, const std::string& text);
std::string readTextFile(const std::filesystem::path& file);

// How a program run by a test ended, and what it printed.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` to its end; `path` replaces PATH for it when given.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::optional<std::string>& path = std::nullopt);

// Runs it as above, started in a folder removed just before: the working
// directory cannot be found.
ToolRun runProgramInARemovedFolder(const std::string& program, const std::vector<std::string>& args);
