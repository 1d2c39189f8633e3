#include "app/huge_page_restart.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/startup_profile.h"

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePages = "glibc.malloc.hugetlb";
// Carries the first entry's clocks, in nanoseconds, across the restart.
constexpr const char* kEntryVariable = "SKALDMARK_MAIN_ENTERED";

long long nanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// "[always]" or "[madvise]": huge pages for memory that asks for them.
bool kernelOffersHugePages() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string modes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

bool sanitizerAllocator() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// Valgrind runs the program through its own loader: /proc/self/exe names
// valgrind, and an exec would leave the tool behind.
bool underValgrind() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

// "wall:cpu" in nanoseconds, both at or before now.
std::optional<MainEntry> parseEntry(const char* text) {
    if (text == nullptr)
        return std::nullopt;
    const char* end = text + std::strlen(text);
    long long wall = 0, cpu = 0;
    auto [afterWall, wallError] = std::from_chars(text, end, wall);
    if (wallError != std::errc() || afterWall == end || *afterWall != ':')
        return std::nullopt;
    auto [afterCpu, cpuError] = std::from_chars(afterWall + 1, end, cpu);
    if (cpuError != std::errc() || afterCpu != end)
        return std::nullopt;
    if (wall < 0 || cpu < 0 || wall > nanoseconds(CLOCK_MONOTONIC) || cpu > nanoseconds(CLOCK_THREAD_CPUTIME_ID))
        return std::nullopt;
    return MainEntry{1e-9 * static_cast<double>(wall), 1e-9 * static_cast<double>(cpu), true};
}

void restoreVariable(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

}  // namespace

std::optional<std::string> tunablesWithHugePages(const char* current) {
    const std::string tunables = current ? current : "";
    // Tunables are name=value pairs joined by colons.
    for (std::size_t at = 0; at <= tunables.size();) {
        const std::size_t next = std::min(tunables.find(':', at), tunables.size());
        if (tunables.compare(at, std::strlen(kHugePages) + 1, std::string(kHugePages) + "=") == 0)
            return std::nullopt;
        at = next + 1;
    }
    const std::string wanted = std::string(kHugePages) + "=1";
    return tunables.empty() ? wanted : tunables + ":" + wanted;
}

bool hugePagesWithinReach() { return !sanitizerAllocator() && !underValgrind() && kernelOffersHugePages(); }

void restartWithHugePages(char** argv) {
    // Read first: this also takes the entry a restart passed on out of the
    // environment, so that the programs this one starts do not inherit it.
    const MainEntry entry = firstMainEntry();
    const char* current = std::getenv(kTunables);
    const std::optional<std::string> tunables = tunablesWithHugePages(current);
    if (!tunables || !hugePagesWithinReach())
        return;
    const std::string previous = current ? current : "";
    const auto nanosecondsOf = [](double seconds) { return std::to_string(std::llround(seconds * 1e9)); };
    setenv(kTunables, tunables->c_str(), 1);
    setenv(kEntryVariable, (nanosecondsOf(entry.wallSeconds) + ":" + nanosecondsOf(entry.cpuSeconds)).c_str(), 1);
    // The file itself rather than /proc/self/exe, whose name the process
    // would take on ("exe" in ps, top and pkill).
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        self[length] = '\0';
        execv(self, argv);
    }
    // Still here: the restart failed; go on as started.
    restoreVariable(kTunables, current ? previous.c_str() : nullptr);
    unsetenv(kEntryVariable);
}

MainEntry firstMainEntry() {
    static const MainEntry entry = [] {
        const std::optional<MainEntry> carried = parseEntry(std::getenv(kEntryVariable));
        unsetenv(kEntryVariable);
        if (carried)
            return *carried;
        return MainEntry{1e-9 * static_cast<double>(nanoseconds(CLOCK_MONOTONIC)),
                         1e-9 * static_cast<double>(nanoseconds(CLOCK_THREAD_CPUTIME_ID)), false};
    }();
    return entry;
}

void startStartupProfile(const MainEntry& entry) {
    if (entry.restarted)
        startupProfile().startAfter("restart with huge pages", entry.wallSeconds, entry.cpuSeconds);
    else
        startupProfile().start();
}
