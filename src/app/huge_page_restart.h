#pragma once

#include <optional>
#include <string>

// Start-up touches some 470 MB that nothing touched before (what the driver
// keeps for 129 programs, the textures and the meshes): on 4 KiB pages about
// 100,000 page faults, about 30 % of the start-up's CPU time on a virtual
// machine. glibc's malloc asks for transparent huge pages when its tunable
// glibc.malloc.hugetlb is 1, and reads tunables only as a process starts; so
// the programs start themselves once more with it added to GLIBC_TUNABLES.
// The restarted process puts GLIBC_TUNABLES back as it was given, so the
// programs it starts in turn (ffmpeg, sh) run with the user's malloc.
//
// Call first in main, before any output, thread or window. It returns in
// the restarted process, and when there is nothing to do: the tunable is set
// already (set glibc.malloc.hugetlb=0 to run without), the kernel offers no
// huge pages, the build has a sanitizer's allocator, another tool shares
// the process (below), the program was started through the dynamic loader
// or from a file deleted or replaced since, or the restart fails.
void restartWithHugePages(char** argv);

// The clocks as main was first entered, before a restart (monotonic wall
// clock and the main thread's CPU clock, which goes on across exec): read
// at the first call, which restartWithHugePages makes.
struct MainEntry {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    bool restarted = false;  // this process is the restarted one
};
MainEntry firstMainEntry();

// Starts the start-up profile from the first entry into main; a restart's
// cost gets a row of its own.
void startStartupProfile(const MainEntry& entry);

// A library preloaded into the process (a graphics debugger or tracer,
// valgrind's tools) or a debugger attached: an exec would cut the tool's
// hold on the process, so the program stays as it was started.
bool anotherToolInProcess();

// Whether a restart can help here: the kernel offers huge pages, the build
// uses glibc's allocator and no other tool shares the process.
bool hugePagesWithinReach();

// GLIBC_TUNABLES with huge pages asked for, given its value now (null when
// unset); nullopt when it names glibc.malloc.hugetlb already.
std::optional<std::string> tunablesWithHugePages(const char* current);
