#pragma once

#include <array>
#include <chrono>
#include <string_view>

// The parts of a frame that are timed, in the order they run.
enum class FramePass { ShadowDepth, ShadowFilter, Lit, EnvironmentObjects, ScaleUp, Overlay };
constexpr int kFramePassCount = 6;
std::string_view framePassName(FramePass pass);

// Milliseconds per pass of one frame; 0 for a pass the frame did not run.
struct PassDurations {
    std::array<double, kFramePassCount> ms{};
    double operator[](FramePass pass) const { return ms[static_cast<int>(pass)]; }
    double total() const;
};

// Times the passes of the frames it is handed, in two measures:
// - GL timer queries, read back some frames later so that nothing waits for
//   them (on llvmpipe they see only the rasteriser threads' tile work);
// - wall time with glFinish before and after each pass ("fenced"), what a
//   pass really costs on a software renderer, at the price of a slower frame.
// A frame given no timer makes none of these calls.
class PassTimer {
public:
    PassTimer(bool queries, bool fenced) : queries_(queries), fenced_(fenced) {}
    ~PassTimer();
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

    void useFences(bool on) { fenced_ = on; }
    bool fenced() const { return fenced_; }

    // At the start of a frame: takes up the results of earlier frames that
    // have come back and starts recording this one.
    void beginFrame();
    void begin(FramePass pass);
    void end(FramePass pass);
    // Takes up every result that is ready, without waiting (after a fenced
    // frame, all of them).
    void collect();

    // The latest frame whose queries have all come back, and the latest fenced frame.
    const PassDurations& queried() const { return queried_; }
    const PassDurations& fencedWall() const { return fencedWall_; }
    // Queries issued whose results were not yet read: what a test can check.
    int queriesInFlight() const;
    // Query objects made so far (none until queries are first used).
    bool madeQueries() const { return made_; }

private:
    static constexpr int kFramesInFlight = 4;
    struct Slot {
        std::array<unsigned int, kFramePassCount> queries{};
        std::array<bool, kFramePassCount> pending{};
        bool open = false;  // issued and not yet fully read
        PassDurations durations;
    };
    void readSlot(Slot& slot);

    const bool queries_;
    bool fenced_;
    bool made_ = false;
    std::array<Slot, kFramesInFlight> slots_;
    int current_ = -1;
    PassDurations building_;       // this frame's fenced wall times so far
    bool buildingFenced_ = false;  // whether this frame was fenced throughout
    std::chrono::steady_clock::time_point started_;
    PassDurations queried_;
    PassDurations fencedWall_;
};

// Times one pass for as long as it lives; does nothing without a timer.
class TimedPass {
public:
    TimedPass(PassTimer* timer, FramePass pass) : timer_(timer), pass_(pass) {
        if (timer_)
            timer_->begin(pass_);
    }
    ~TimedPass() {
        if (timer_)
            timer_->end(pass_);
    }
    TimedPass(const TimedPass&) = delete;
    TimedPass& operator=(const TimedPass&) = delete;

private:
    PassTimer* timer_;
    FramePass pass_;
};
