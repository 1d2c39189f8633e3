/*
 * Runs a private sshd as a child process on the loopback address, so that tests can log in over
 * real ssh. The constructor makes the keys, starts the server and waits for it to take
 * connections, in that order, since each step uses the files, port or process id left by the one
 * before. A step that fails leaves its reason in whyNot_, and an empty whyNot_ is what counts as
 * running. The destructor stops and reaps the child through pid_.
 */
#include "loopback_sshd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// An absolute path, because sshd refuses to run when it is started under a relative name.
const char* const kSshd = "/usr/sbin/sshd";

// Port and address go in network byte order; the braces zero the remaining fields.
sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on now: the one the kernel hands out for port 0.
int freeLoopbackPort() {
    // Returns 0 when any call fails, which start() takes as no port. getsockname is what reveals
    // the number, as bind leaves the 0 in the caller's struct.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // Closed without ever listening, since sshd has to bind this port itself.
    close(fd);
    return port;
}

// getpwuid gives null for a user id without a passwd entry, as can happen in containers.
std::string userName() {
    const passwd* user = getpwuid(getuid());
    return user ? user->pw_name : "root";
}

}  // namespace

LoopbackSshd::LoopbackSshd(const fs::path& dir) : dir_(dir) {
    if (!fs::exists(kSshd)) {
        whyNot_ = std::string("no ") + kSshd + " (openssh-server is not installed)";
        return;
    }
    // Failing steps before the wait record their own reason and end the chain. The wait records
    // one only if sshd died, so an empty reason here means the deadline passed.
    if (makeKeys() && start() && !acceptsConnections() && whyNot_.empty())
        whyNot_ = "sshd did not take connections on 127.0.0.1:" + std::to_string(port_);
}

LoopbackSshd::~LoopbackSshd() {
    // pid_ is -1 if sshd never started or was already reaped, and kill with -1 would signal every
    // process the user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

// BatchMode makes ssh fail instead of waiting at a prompt, and IdentitiesOnly keeps it from
// offering keys held by an agent.
std::string LoopbackSshd::hostLine() const {
    // A fresh host key each run: nothing to trust ahead, nothing to remember,
    // and no warning about that on every connection.
    return "ssh -p " + std::to_string(port_) + " -i " + (dir_ / "client_key").string() +
           " -o IdentitiesOnly=yes -o BatchMode=yes -o StrictHostKeyChecking=no"
           " -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR " +
           userName() + "@127.0.0.1";
}

bool LoopbackSshd::makeKeys() {
    for (const char* key : {"host_key", "client_key"}) {
        const std::string command =
            "ssh-keygen -q -t ed25519 -N '' -f '" + (dir_ / key).string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            whyNot_ = "ssh-keygen could not make " + std::string(key);
            return false;
        }
    }
    // copy_file throws if authorized_keys already exists, so the folder must not have been used
    // before.
    fs::copy_file(dir_ / "client_key.pub", dir_ / "authorized_keys");
    return true;
}

bool LoopbackSshd::start() {
    port_ = freeLoopbackPort();
    if (port_ == 0) {
        whyNot_ = "no free port on 127.0.0.1";
        return false;
    }
    writeTextFile(dir_ / "sshd_config", "ListenAddress 127.0.0.1\n"
                                        "Port " + std::to_string(port_) + "\n"
                                        "HostKey " + (dir_ / "host_key").string() + "\n"
                                        "AuthorizedKeysFile " + (dir_ / "authorized_keys").string() + "\n"
                                        "PidFile " + (dir_ / "sshd.pid").string() + "\n"
                                        "PermitRootLogin prohibit-password\n"
                                        "PasswordAuthentication no\n"
                                        "KbdInteractiveAuthentication no\n"
                                        "StrictModes no\n"
                                        "UsePAM no\n");
    // sshd refuses to start without its privilege separation folder, which
    // only its service creates.
    std::error_code ignored;
    fs::create_directories("/run/sshd", ignored);
    // Both strings are built before the fork, so the child has nothing left to do but exec.
    const std::string config = (dir_ / "sshd_config").string();
    const std::string log = (dir_ / "sshd.log").string();
    pid_ = fork();
    if (pid_ == 0) {
        // With -D sshd stays in the foreground, so pid_ remains the server's own id; -E writes the
        // log that acceptsConnections() quotes.
        execl(kSshd, kSshd, "-D", "-f", config.c_str(), "-E", log.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    if (pid_ < 0) {
        whyNot_ = "cannot start sshd";
        return false;
    }
    return true;
}

// Until it listens, dies, or a deadline far beyond a busy machine's start-up passes.
bool LoopbackSshd::acceptsConnections() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG returns 0 while sshd lives. Once it is reaped the id may be reused, so pid_ is
        // cleared to keep the destructor from signalling a stranger.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            whyNot_ = "sshd stopped at its start: " + readTextFile(dir_ / "sshd.log");
            return false;
        }
        // A new socket for each attempt, as the state of a socket after a failed connect is
        // unspecified.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = loopback(port_);
        const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (connected)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
