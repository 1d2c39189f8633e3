/*
 * Gives each test a throwaway directory tree and runs the real demo as a child process inside it.
 * The fixture builds the tree and must outlive the process, whose output files lie in it. The
 * process constructor forks, redirects and executes; afterwards both wait methods poll the child
 * through reaped(), which stores the exit status once, and the destructor kills whatever is still
 * running. Output is read back from the files, so it stays available after the child has ended.
 */
#include "demo_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "test_support.h"

namespace fs = std::filesystem;

DemoFixture::DemoFixture(const std::optional<std::string>& configText) {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "skaldmark-demo-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    runDir_ = root_ / "run";
    fs::create_directories(runDir_);
    const fs::path build = SKALDMARK_RUN_DIR;
    for (const char* data : {"Shader", "Resources"})
        if (fs::exists(build / data))
            fs::create_directory_symlink(fs::canonical(build / data), runDir_ / data);
    if (configText)
        writeTextFile(root_ / "config.ini", *configText);
}

fs::path DemoFixture::ownShaders() {
    const fs::path shaders = runDir_ / "Shader";
    // The link's target is resolved first, because it can no longer be found once the link is
    // gone. remove() deletes the link alone and leaves the build's folder intact.
    const fs::path source = fs::canonical(shaders);
    fs::remove(shaders);
    fs::copy(source, shaders, fs::copy_options::recursive);
    return shaders;
}

DemoFixture::~DemoFixture() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

DemoProcess::DemoProcess(const DemoFixture& fixture, Display display, const std::vector<std::string>& arguments)
    : stdoutFile_(fixture.runDir() / "stdout.txt"), stderrFile_(fixture.runDir() / "stderr.txt") {
    std::vector<char*> argv{const_cast<char*>(SKALDMARK_DEMO_PATH)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // _exit ends the child without running the exit handlers or flushing the stream buffers it
        // inherited from the test program.
        if (chdir(fixture.runDir().c_str()) != 0)
            _exit(127);
        if (display == Display::None) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        const int out = open(stdoutFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(stderrFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        dup2(in, STDIN_FILENO);
        execv(SKALDMARK_DEMO_PATH, argv.data());
        _exit(127);
    }
}

DemoProcess::~DemoProcess() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool DemoProcess::reaped() {
    int status = 0;
    // A status can be collected once per child, so exited_ stops a second waitpid.
    if (!exited_ && waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        // A child killed by SIGKILL (9) gives 137.
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return exited_;
}

std::optional<int> DemoProcess::waitForExit(double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!reaped()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return exitStatus_;
}

bool DemoProcess::waitForOutput(const std::string& text, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        // Sampled before the file is read, so text written just before the exit is still found.
        const bool ended = reaped();
        if (standardOutput().find(text) != std::string::npos)
            return true;
        if (ended || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string DemoProcess::standardOutput() const { return readTextFile(stdoutFile_); }
std::string DemoProcess::standardError() const { return readTextFile(stderrFile_); }
