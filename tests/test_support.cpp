/*
 * Isolates tests from each other and from the machine they run on. Most helpers are scope objects
 * that change something outside themselves, such as the disk, the working directory or the
 * environment, and undo it in their destructor, so nested ones must end in reverse order. Programs
 * run in a forked child whose output goes to files in a temporary folder, which are read back once
 * it has ended. The working directory and environment belong to the whole process, so children
 * inherit them.
 */
#include "gpu/texture_filtering.h"
#include "test_support.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/config.h"
#include "app/render_state.h"
#include "frame/scene_driver.h"
#include "camera/camera.h"
#include "gpu/program_sources.h"
#include "gpu/uniform_locations.h"
#include "lighting/shadow_map.h"
#include "objects/fog_drift.h"

void resetProcessState() {
    resetConfig();
    setTextureAnisotropy(kDefaultAnisotropy);
    // Program names start over in a new GL context, so locations kept from an earlier one could
    // answer for a different program.
    forgetAllUniformLocations();
    forgetAllProgramSources();
    normalMappingEnabled = false;
    fogEnabled = false;
    shadowCubeMap = 0;
    endReached = false;
    resetMainCamera();
    resetFogDrift();
    shadowTransforms.clear();
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skaldmark-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs the string's own writable
    // buffer.
    path_ = mkdtemp(pattern.data());
}

TempDir::~TempDir() {
    std::error_code ignored;
    // With an error code, a failed removal does not throw; an exception leaving a destructor would
    // end the process.
    std::filesystem::remove_all(path_, ignored);
}

FullFileSystem::FullFileSystem(std::size_t freeBytes) {
    constexpr std::size_t kSize = 256 * 1024;
    if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, ("size=" + std::to_string(kSize)).c_str()) != 0) {
        whyNot_ = std::string("cannot mount a tmpfs to fill up: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
    // Fill with whole pages until the disk says no, then give back enough.
    const std::filesystem::path filler = dir_ / "filler";
    std::FILE* out = std::fopen(filler.c_str(), "wb");
    const std::vector<char> page(4096, 'x');
    // The flush after each page makes a full disk show here; otherwise fwrite could succeed by
    // merely filling stdio's buffer.
    while (out && std::fwrite(page.data(), 1, page.size(), out) == page.size() && std::fflush(out) == 0) {
    }
    if (out)
        std::fclose(out);
    std::error_code ignored;
    const auto size = std::filesystem::file_size(filler, ignored);
    // A 262144-byte filler with freeBytes 8192 shrinks to 253952, which frees two 4096-byte pages.
    // Asking for more than the filler holds empties it.
    std::filesystem::resize_file(filler, size > freeBytes ? size - freeBytes : 0, ignored);
}

FullFileSystem::~FullFileSystem() {
    // This runs before dir_ is destroyed, so the mount is gone when TempDir removes the folder.
    // MNT_DETACH works even while a file there is still open.
    if (mounted_)
        umount2(dir_.path().c_str(), MNT_DETACH);
}

std::vector<std::string> FullFileSystem::namesBesideFiller() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        if (entry.path().filename() != "filler")
            names.push_back(entry.path().filename().string());
    return names;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    // If this throws, the directory is unchanged and no destructor runs, so nothing needs
    // restoring.
    std::filesystem::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::filesystem::current_path(previous_);
}

void writeTextFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string readTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    text << in.rdbuf();
    return text.str();
}

ToolRun runProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::optional<std::string>& path) {
    TempDir logs;
    const std::filesystem::path outFile = logs / "stdout.txt";
    const std::filesystem::path errFile = logs / "stderr.txt";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // Files, unlike pipes, take any amount of output without a reader, so the parent can
        // simply wait for the child.
        dup2(open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        dup2(open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
        if (path)
            setenv("PATH", path->c_str(), 1);
        // execv does not search PATH, so a replaced PATH affects only what the started program
        // looks up itself.
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run or print twice.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ToolRun run;
    // Death by a signal is reported as shells do: signal 11 gives 139.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readTextFile(outFile);
    run.err = readTextFile(errFile);
    return run;
}

ToolRun runProgramInARemovedFolder(const std::string& program, const std::vector<std::string>& args) {
    TempDir dir;
    std::filesystem::create_directory(dir / "gone");
    // Declared after dir, so the old working directory is back before dir is removed. A relative
    // `program` would not be found from here.
    ScopedWorkingDirectory inside(dir / "gone");
    std::filesystem::remove(dir / "gone");
    return runProgram(program, args);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied before the change, since setenv may invalidate getenv's pointer. An
    // empty old_ means the variable was unset, which differs from set but empty.
    if (const char* old = std::getenv(name))
        old_ = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (old_)
        setenv(name_, old_->c_str(), 1);
    else
        unsetenv(name_);
}
