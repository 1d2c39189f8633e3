/*
 * Splits elapsed time among nested stages with a stack of open stages and a table of rows.
 * Entering a stage first charges the enclosing one up to that moment; leaving charges the stage
 * itself and restarts the enclosing one from the same clock reading. Calls to enter and leave must
 * therefore pair up, after start has set the origin. Time spent outside every stage goes to no row
 * and appears in print as the remainder.
 */
#include "base/startup_profile.h"

#include <time.h>

#include <cstdio>

StartupProfile::Clocks StartupProfile::now() {
    timespec wall{}, cpu{};
    clock_gettime(CLOCK_MONOTONIC, &wall);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {static_cast<double>(wall.tv_sec) + 1e-9 * static_cast<double>(wall.tv_nsec),
            static_cast<double>(cpu.tv_sec) + 1e-9 * static_cast<double>(cpu.tv_nsec)};
}

void StartupProfile::start() {
    started_ = now();
    rows_.clear();
    open_.clear();
    finished_ = false;
}

void StartupProfile::startAfter(const std::string& stage, double wallSince, double cpuSince) {
    start();
    const Clocks at = started_;
    // The origin moves back so that the total covers the earlier span too: with wallSince 10.0 and
    // a reading of 10.5, the row gets 0.5 and the total counts from 10.0.
    started_ = {wallSince, cpuSince};
    rows_.push_back({stage, 1, at.wall - wallSince, at.cpu - cpuSince});
}

void StartupProfile::charge(std::size_t row, Clocks until) {
    Open& top = open_.back();
    rows_[row].wallSeconds += until.wall - top.since.wall;
    rows_[row].cpuSeconds += until.cpu - top.since.cpu;
}

void StartupProfile::enter(const std::string& stage) {
    if (finished_)
        return;
    const Clocks at = now();
    if (!open_.empty())
        charge(open_.back().row, at);
    // A repeated name adds to its first row. Open stages hold a row's index, not its address,
    // because push_back may move the rows.
    std::size_t row = 0;
    while (row < rows_.size() && rows_[row].stage != stage)
        ++row;
    if (row == rows_.size())
        rows_.push_back({stage});
    ++rows_[row].calls;
    open_.push_back({row, at});
}

void StartupProfile::leave() {
    if (finished_ || open_.empty())
        return;
    const Clocks at = now();
    charge(open_.back().row, at);
    open_.pop_back();
    // With A entered at 0, B at 2, B left at 5 and A at 6, A is charged 2 + 1 and B 3.
    if (!open_.empty())
        open_.back().since = at;
}

void StartupProfile::finish() {
    if (finished_)
        return;
    const Clocks at = now();
    while (!open_.empty()) {
        charge(open_.back().row, at);
        open_.pop_back();
    }
    finishedAt_ = at;
    finished_ = true;
}

void StartupProfile::print(std::ostream& out) const {
    const Clocks end = finished_ ? finishedAt_ : now();
    double wall = 0, cpu = 0;
    char line[160];
    out << "Start-up profile, seconds from main to the first frame (wall clock, main thread's CPU):\n";
    for (const Row& row : rows_) {
        std::snprintf(line, sizeof line, "  %-52s %5lu %8.3f %8.3f\n", row.stage.c_str(), row.calls,
                      row.wallSeconds, row.cpuSeconds);
        out << line;
        wall += row.wallSeconds;
        cpu += row.cpuSeconds;
    }
    std::snprintf(line, sizeof line, "  %-52s %5s %8.3f %8.3f\n", "other", "", end.wall - started_.wall - wall,
                  end.cpu - started_.cpu - cpu);
    out << line;
    std::snprintf(line, sizeof line, "  %-52s %5s %8.3f %8.3f\n", "total", "", end.wall - started_.wall,
                  end.cpu - started_.cpu);
    out << line << std::flush;
}

StartupProfile& startupProfile() {
    static StartupProfile profile;
    return profile;
}
