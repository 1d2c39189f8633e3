/*
 * Samples what one thread is executing and tallies it by the owner of the code. start() records
 * the executable file mappings as sorted address ranges, installs a SIGPROF handler and arms a
 * timer on the calling thread's CPU clock. On a signal, onSample looks the interrupted address up
 * in those ranges and adds to the counter for the active account and the owner found. The ranges,
 * the account and the counters are file-wide because a signal handler receives no object, so
 * CpuSampler instances share them.
 */
#include "cpu_sampler.h"

#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <vector>

#ifndef sigev_notify_thread_id
// Some glibc headers give no such name to the field from which SIGEV_THREAD_ID takes its target
// thread.
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace {

struct CodeRange {
    std::uintptr_t begin, end;
    CodeOwner owner;
};

// Written before the timer is armed, only read by the handler.
std::vector<CodeRange> codeRanges;
std::atomic<int> activeAccount{-1};
std::atomic<std::uint64_t> sampleCounts[CpuSampler::kAccountCount][kCodeOwnerCount];

// The first match wins: the executable itself, then anything in a dri directory, then the name
// lists, which are matched anywhere in the file name. For example, libX covers libX11.so.6, and
// libc.so.6 contains "libc.so" and so is RUNTIME.
CodeOwner ownerOfLibrary(const std::string& path, const std::string& self) {
    if (path == self)
        return OURS;
    static const char* const driverNames[] = {"libgallium", "mesa",   "libGL",   "libglapi",     "libLLVM",
                                              "libEGL",     "libgbm", "libdrm",  "libX",         "libxcb",
                                              "libglfw",    "libz",   "libelf",  "libxshmfence", "libexpat",
                                              "libsensors", "libffi", "libedit", "libtinfo",     "libwayland"};
    static const char* const runtimeNames[] = {"libc.so", "libc-", "libstdc++", "libm.so", "libgcc_s", "ld-linux"};
    const std::string file = path.substr(path.rfind('/') + 1);
    if (path.find("/dri/") != std::string::npos)
        return DRIVER;
    for (const char* name : driverNames)
        if (file.find(name) != std::string::npos)
            return DRIVER;
    for (const char* name : runtimeNames)
        if (file.find(name) != std::string::npos)
            return RUNTIME;
    return OTHER;
}

std::vector<CodeRange> readExecutableMappings() {
    char selfBuffer[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", selfBuffer, sizeof selfBuffer - 1);
    const std::string self = length > 0 ? std::string(selfBuffer, static_cast<std::size_t>(length)) : "";

    std::vector<CodeRange> ranges;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string addresses, permissions, offset, device, inode, path;
        fields >> addresses >> permissions >> offset >> device >> inode;
        // Taken as the rest of the line, since a path may contain spaces.
        std::getline(fields >> std::ws, path);
        // Mappings without a file path are dropped, so onSample finds no range for them.
        if (permissions.size() < 3 || permissions[2] != 'x' || path.empty() || path[0] != '/')
            continue;
        const std::size_t dash = addresses.find('-');
        ranges.push_back({std::stoull(addresses.substr(0, dash), nullptr, 16),
                          std::stoull(addresses.substr(dash + 1), nullptr, 16), ownerOfLibrary(path, self)});
    }
    // The binary search in onSample needs ascending starts.
    std::sort(ranges.begin(), ranges.end(), [](const CodeRange& a, const CodeRange& b) { return a.begin < b.begin; });
    return ranges;
}

std::uintptr_t interruptedInstruction(void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

void onSample(int, siginfo_t* info, void* context) {
    const int account = activeAccount.load(std::memory_order_relaxed);
    if (account < 0)
        return;
    const std::uintptr_t pc = interruptedInstruction(context);
    // Code outside every file mapping was generated at run time: llvmpipe's
    // compiled shaders (vertex shading runs on the calling thread).
    CodeOwner owner = DRIVER;
    // Finds the first range that starts after pc; the one before it is the only candidate. With
    // ranges 0x1000-0x3000 and 0x5000-0x6000, pc 0x2000 lies in the first, while 0x4000 is past
    // its end and stays DRIVER.
    auto after = std::upper_bound(codeRanges.begin(), codeRanges.end(), pc,
                                  [](std::uintptr_t value, const CodeRange& range) { return value < range.begin; });
    if (after != codeRanges.begin() && pc < std::prev(after)->end)
        owner = std::prev(after)->owner;
    // The kernel checks thread CPU timers at its scheduler tick, so a short
    // period expires several times per signal: each expiry is a period of
    // CPU time spent where the tick found the thread.
    const auto periods = static_cast<std::uint64_t>(1 + std::max(0, info->si_overrun));
    // An overrun of 3 adds 4 periods.
    sampleCounts[account][owner].fetch_add(periods, std::memory_order_relaxed);
}

}  // namespace

const char* codeOwnerName(CodeOwner owner) {
    switch (owner) {
    case OURS: return "our code";
    case DRIVER: return "GL driver";
    case RUNTIME: return "C/C++ runtime";
    default: return "other";
    }
}

bool CpuSampler::start(long intervalMicroseconds, std::string& error) {
#if !defined(__x86_64__) && !defined(__aarch64__)
    error = "sampling needs x86-64 or AArch64";
    return false;
#endif
    codeRanges = readExecutableMappings();
    struct sigaction action {};
    action.sa_sigaction = onSample;
    // SA_RESTART resumes interrupted system calls that support it, so sampling does not surface as
    // EINTR there.
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGPROF, &action, nullptr) != 0) {
        error = "cannot install the SIGPROF handler";
        return false;
    }
    // Thread-directed, so the renderer's worker threads never take a sample.
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGPROF;
    event.sigev_notify_thread_id = static_cast<pid_t>(syscall(SYS_gettid));
    timer_t id{};
    if (timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &id) != 0) {
        error = "cannot create a thread CPU-time timer";
        return false;
    }
    itimerspec period{};
    period.it_interval.tv_nsec = intervalMicroseconds * 1000;
    // A zero first expiry would leave the timer disarmed. For 1000 microseconds both fields are
    // 1000000 ns; tv_nsec must stay below one second, so the interval must too.
    period.it_value = period.it_interval;
    timer_settime(id, 0, &period, nullptr);
    timer = id;
    running = true;
    return true;
}

void CpuSampler::stop() {
    if (!running)
        return;
    timer_delete(static_cast<timer_t>(timer));
    // The handler stays installed, and with the account at -1 it returns without counting.
    activeAccount.store(-1);
    running = false;
}

void CpuSampler::setAccount(int account) { activeAccount.store(account, std::memory_order_relaxed); }

// stop() does not clear the counters, so they can be read afterwards and a later start() adds to
// them.
CpuSampler::Counts CpuSampler::counts(int account) const {
    Counts result{};
    for (int owner = 0; owner < kCodeOwnerCount; ++owner)
        result[owner] = sampleCounts[account][owner].load();
    return result;
}
