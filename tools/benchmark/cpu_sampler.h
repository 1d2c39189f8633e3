#pragma once

#include <array>
#include <cstdint>
#include <string>

// Who owns the code the main thread was running when a sample was taken,
// by the mapping its instruction pointer falls in.
enum CodeOwner : int {
    OURS,     // this executable: our library, with the glm and STL code inlined into it
    DRIVER,   // the GL stack and window system: Mesa, LLVM, libGL*, X11, GLFW, and JIT code
    RUNTIME,  // libc, libstdc++, libm: allocations and copies, ours or the driver's
    OTHER,    // anything else (Assimp, DevIL, ...)
    kCodeOwnerCount
};

const char* codeOwnerName(CodeOwner owner);

// A statistical profiler of the calling thread: a timer on the thread's own
// CPU clock interrupts it every `intervalMicroseconds` of CPU it uses, and
// the interrupted instruction's owner is counted in the account that is
// active at that moment. Counting is all the signal handler does.
class CpuSampler {
public:
    static constexpr int kAccountCount = 8;  // two passes at up to four frame sizes
    using Counts = std::array<std::uint64_t, kCodeOwnerCount>;

    // Reads the process's mappings (load the GL driver first) and arms the
    // timer. False, with the reason, where that is not possible.
    bool start(long intervalMicroseconds, std::string& error);
    void stop();

    // Samples go to `account` (0 .. kAccountCount-1) until the next call; -1 drops them.
    void setAccount(int account);
    Counts counts(int account) const;

private:
    bool running = false;
    void* timer = nullptr;
};
