#include "app/huge_page_restart.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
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
// Carries GLIBC_TUNABLES as the user gave it ("=" and the value, or empty
// when it was unset) across the restart.
constexpr const char* kTunablesBeforeVariable = "SKALDMARK_TUNABLES_BEFORE";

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

bool tracerAttached() {
    std::ifstream status("/proc/self/status");
    const std::string field = "TracerPid:";
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, field.size(), field) == 0)
            return std::atol(line.c_str() + field.size()) != 0;
    return false;
}

// The path of the file that holds this code, as the kernel's map of the
// process names it.
std::string fileHoldingThisCode() {
    const auto here = reinterpret_cast<std::uintptr_t>(&fileHoldingThisCode);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t start = 0, end = 0;
        const char* text = line.c_str();
        const char* stop = text + line.size();
        auto [afterStart, startError] = std::from_chars(text, stop, start, 16);
        if (startError != std::errc() || afterStart == stop || *afterStart != '-')
            continue;
        auto [afterEnd, endError] = std::from_chars(afterStart + 1, stop, end, 16);
        if (endError != std::errc() || here < start || here >= end)
            continue;
        // The path is what follows the fifth field and its padding.
        const std::size_t slash = line.find('/', static_cast<std::size_t>(afterEnd - text));
        return slash == std::string::npos ? std::string() : line.substr(slash);
    }
    return {};
}

// The program's own file by name, which the restart runs so that ps, top and
// pkill still know the process by it (through /proc/self/exe it would be
// "exe"); nothing when that name is no longer the running image: a file
// deleted or replaced since it started ("<path> (deleted)" may well name
// some other file).
//
// Started through the dynamic loader named on the command line, the running
// image is the loader, which would take the program's options as its own:
// the running image must be the file that holds this code.
std::optional<std::string> ownFileByName() {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return std::nullopt;
    self[length] = '\0';
    if (fileHoldingThisCode() != self)
        return std::nullopt;
    struct stat named {}, running {};
    if (stat(self, &named) != 0 || stat("/proc/self/exe", &running) != 0 || named.st_dev != running.st_dev ||
        named.st_ino != running.st_ino)
        return std::nullopt;
    return std::string(self);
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

// A preloaded library may empty LD_PRELOAD once loaded, so that the
// programs this one starts go without it; the environment the process was
// started with, which /proc keeps as it was, still names it.
bool libraryPreloadedAtStart() {
    std::ifstream environment("/proc/self/environ", std::ios::binary);
    const std::string name = "LD_PRELOAD=";
    for (std::string entry; std::getline(environment, entry, '\0');)
        if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0)
            return true;
    return false;
}

bool anotherToolInProcess() {
    const char* preload = std::getenv("LD_PRELOAD");
    return (preload != nullptr && *preload != '\0') || libraryPreloadedAtStart() || tracerAttached();
}

bool hugePagesWithinReach() { return !sanitizerAllocator() && !anotherToolInProcess() && kernelOffersHugePages(); }

namespace {

// In the restarted process: glibc has read its tunables by now, so the
// programs this one starts (ffmpeg, sh) get GLIBC_TUNABLES back as the user
// gave it, not a malloc setting chosen for this program alone. False when
// this process was not restarted.
bool handBackTunables() {
    const char* before = std::getenv(kTunablesBeforeVariable);
    if (before == nullptr)
        return false;
    if (before[0] == '=')
        setenv(kTunables, before + 1, 1);
    else
        unsetenv(kTunables);
    unsetenv(kTunablesBeforeVariable);
    return true;
}

}  // namespace

void restartWithHugePages(char** argv) {
    // Read first: this also takes the entry a restart passed on out of the
    // environment, so that the programs this one starts do not inherit it.
    const MainEntry entry = firstMainEntry();
    if (handBackTunables())
        return;
    const char* current = std::getenv(kTunables);
    const std::optional<std::string> tunables = tunablesWithHugePages(current);
    if (!tunables || !hugePagesWithinReach())
        return;
    const std::optional<std::string> self = ownFileByName();
    if (!self)
        return;
    const std::string previous = current ? current : "";
    const auto nanosecondsOf = [](double seconds) { return std::to_string(std::llround(seconds * 1e9)); };
    setenv(kTunables, tunables->c_str(), 1);
    setenv(kEntryVariable, (nanosecondsOf(entry.wallSeconds) + ":" + nanosecondsOf(entry.cpuSeconds)).c_str(), 1);
    setenv(kTunablesBeforeVariable, current ? ("=" + previous).c_str() : "", 1);
    execv(self->c_str(), argv);
    // Still here: the restart failed; go on as started.
    restoreVariable(kTunables, current ? previous.c_str() : nullptr);
    unsetenv(kEntryVariable);
    unsetenv(kTunablesBeforeVariable);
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
