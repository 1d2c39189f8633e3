#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

// An sshd of the test's own, listening on 127.0.0.1 only, on a free port,
// that lets the current user in with a key made for it; its keys, settings
// and log live in `dir`. Stopped on destruction.
class LoopbackSshd {
public:
    explicit LoopbackSshd(const std::filesystem::path& dir);
    ~LoopbackSshd();
    LoopbackSshd(const LoopbackSshd&) = delete;
    LoopbackSshd& operator=(const LoopbackSshd&) = delete;

    bool running() const { return whyNot_.empty(); }
    // Why it does not run (not installed, or it would not start).
    const std::string& whyNot() const { return whyNot_; }
    // The ssh command and login, as one line of GNU parallel's --sshloginfile.
    std::string hostLine() const;

private:
    bool makeKeys();
    bool start();
    bool acceptsConnections();

    std::filesystem::path dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::string whyNot_;
};
