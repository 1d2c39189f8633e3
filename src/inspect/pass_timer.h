#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <string_view>
#include <vector>

#include "gpu/debug_group.h"

// The parts of a frame that are timed, in the order they run.
enum class FramePass { ShadowDepth, ShadowFilter, Lit, EnvironmentObjects, ScaleUp, Overlay };
constexpr int kFramePassCount = 6;
std::string_view framePassName(FramePass pass);

// Milliseconds per pass of one frame; 0 for a pass the frame did not run.
// `timed` tells a measured pass from one without a result (not run, or no
// frame has come back yet), which a display shows as "-".
struct PassDurations {
    std::array<double, kFramePassCount> ms{};
    std::array<bool, kFramePassCount> timed{};
    double operator[](FramePass pass) const { return ms[static_cast<int>(pass)]; }
    double total() const;
};

// Times the passes of the frames it is handed, in two measures:
// - GL timer queries, read back once GL_QUERY_RESULT_AVAILABLE says so, some
//   frames later, so that nothing waits for them; however far the driver runs
//   ahead, each frame keeps its queries until then (on llvmpipe they see only
//   the rasteriser threads' tile work);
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
    bool madeQueries() const { return !slots_.empty(); }
    // Frames' worth of query objects made: the most frames ever in flight at once.
    int querySlots() const { return static_cast<int>(slots_.size()); }

private:
    struct Slot {
        std::array<unsigned int, kFramePassCount> queries{};
        std::array<bool, kFramePassCount> pending{};
        PassDurations durations;
    };
    // A slot no frame waits on, made when every one is in flight.
    int freeSlot();
    // Whether all of the slot's queries have come back; takes up those that did.
    bool readSlot(Slot& slot);

    const bool queries_;
    bool fenced_;
    std::vector<Slot> slots_;
    std::vector<int> free_;      // slots to reuse
    std::deque<int> inFlight_;   // slots with queries out, oldest frame first
    int current_ = -1;
    PassDurations building_;       // this frame's fenced wall times so far
    bool buildingFenced_ = false;  // whether this frame was fenced throughout
    std::chrono::steady_clock::time_point started_;
    PassDurations queried_;
    PassDurations fencedWall_;
};

// One pass for as long as it lives: a debug group named as the pass table
// names it, for graphics debuggers, and timed when there is a timer.
class TimedPass {
public:
    TimedPass(PassTimer* timer, FramePass pass) : group_(framePassName(pass).data()), timer_(timer), pass_(pass) {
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
    DebugGroup group_;
    PassTimer* timer_;
    FramePass pass_;
};
