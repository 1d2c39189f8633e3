#pragma once

#include <ostream>
#include <string>
#include <vector>

// Where the time from main to the first frame goes, stage by stage, for
// --startup-profile. Stages nest: a stage entered inside another is charged
// to itself alone, so the rows add up to the whole. Each row keeps the wall
// time and the main thread's CPU time; on a busy machine the second is the
// better guide to what a quiet one would take. Timing costs two clock reads
// per stage entered, so it is always on; only the table is optional.
class StartupProfile {
public:
    // Starts the clock that the remainder ("other") is measured against.
    void start();
    // Starts it at an earlier moment on the same clocks (monotonic wall, the
    // main thread's CPU): the time from then to now is charged to `stage`.
    void startAfter(const std::string& stage, double wallSince, double cpuSince);
    void enter(const std::string& stage);
    void leave();
    // Ends timing: later stages are not recorded.
    void finish();

    // The rows in the order their stages were first entered, then the
    // remainder and the total.
    void print(std::ostream& out) const;

private:
    struct Row {
        std::string stage;
        unsigned long calls = 0;
        double wallSeconds = 0;
        double cpuSeconds = 0;
    };
    struct Clocks {
        double wall;
        double cpu;
    };
    static Clocks now();
    void charge(std::size_t row, Clocks until);

    struct Open {
        std::size_t row;
        Clocks since;
    };
    std::vector<Row> rows_;
    std::vector<Open> open_;
    Clocks started_{0, 0};
    Clocks finishedAt_{0, 0};
    bool finished_ = false;
};

// The process's one profile: start-up runs once, on one thread.
StartupProfile& startupProfile();

// Charges the enclosing scope to `stage`.
class StartupStage {
public:
    explicit StartupStage(const std::string& stage) { startupProfile().enter(stage); }
    ~StartupStage() { startupProfile().leave(); }
    StartupStage(const StartupStage&) = delete;
    StartupStage& operator=(const StartupStage&) = delete;
};
