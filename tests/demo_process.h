#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A run directory laid out as the demo expects: "<root>/run" is the working
// directory, with "Shader" and "Resources" linked to the build's, and the
// settings file at "<root>/config.ini" (written only when given).
class DemoFixture {
public:
    explicit DemoFixture(const std::optional<std::string>& configText);
    ~DemoFixture();
    DemoFixture(const DemoFixture&) = delete;
    DemoFixture& operator=(const DemoFixture&) = delete;

    const std::filesystem::path& runDir() const { return runDir_; }
    // Puts a copy of the shaders in place of the link to the build's, so a
    // test can change them; returns the copy's folder.
    std::filesystem::path ownShaders();

private:
    std::filesystem::path root_;
    std::filesystem::path runDir_;
};

// The real skaldmark-demo, started in a fixture's run directory with its
// standard output and error going to files there.
class DemoProcess {
public:
    enum class Display { Inherited, None };
    // `Display::None` starts it without a display to connect to.
    explicit DemoProcess(const DemoFixture& fixture, Display display = Display::Inherited,
                         const std::vector<std::string>& arguments = {});
    ~DemoProcess();  // kills the process if it still runs

    pid_t pid() const { return pid_; }
    // Exit status as the shell sees it (0-255), or nullopt after the timeout
    // (the process is then killed).
    std::optional<int> waitForExit(double timeoutSeconds);
    // Waits until the standard output holds `text`, or the process ends.
    bool waitForOutput(const std::string& text, double timeoutSeconds);
    std::string standardOutput() const;
    std::string standardError() const;

private:
    bool reaped();  // collects the exit status once the process has ended

    pid_t pid_ = -1;
    bool exited_ = false;
    int exitStatus_ = 0;
    std::filesystem::path stdoutFile_;
    std::filesystem::path stderrFile_;
};
