#include "inspect/pass_timer.h"

#include <glad/gl.h>

#include <numeric>

namespace {

// Literals, so that each name's data() ends in the zero a debug group wants.
constexpr std::array<std::string_view, kFramePassCount> kFramePassNames{
    "shadow depth", "shadow filter", "lit pass", "environment objects", "scale-up", "overlay"};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::string_view framePassName(FramePass pass) { return kFramePassNames[static_cast<int>(pass)]; }

double PassDurations::total() const { return std::accumulate(ms.begin(), ms.end(), 0.0); }

PassTimer::~PassTimer() {
    for (Slot& slot : slots_)
        glDeleteQueries(kFramePassCount, slot.queries.data());
}

void PassTimer::beginFrame() {
    current_ = -1;  // the last frame is complete: its slot may be freed
    collect();
    building_ = {};
    buildingFenced_ = fenced_;
    current_ = queries_ ? freeSlot() : 0;
}

int PassTimer::freeSlot() {
    if (free_.empty()) {
        slots_.emplace_back();
        glGenQueries(kFramePassCount, slots_.back().queries.data());
        free_.push_back(static_cast<int>(slots_.size()) - 1);
    }
    const int index = free_.back();
    free_.pop_back();
    Slot& slot = slots_[index];
    slot.pending.fill(false);
    slot.durations = {};
    inFlight_.push_back(index);
    return index;
}

void PassTimer::begin(FramePass pass) {
    if (current_ < 0)
        return;
    if (fenced_)
        glFinish();
    if (queries_)
        glBeginQuery(GL_TIME_ELAPSED, slots_[current_].queries[static_cast<int>(pass)]);
    started_ = std::chrono::steady_clock::now();
}

void PassTimer::end(FramePass pass) {
    if (current_ < 0)
        return;
    const int index = static_cast<int>(pass);
    if (queries_) {
        glEndQuery(GL_TIME_ELAPSED);
        slots_[current_].pending[index] = true;
    }
    if (fenced_) {
        glFinish();
        building_.ms[index] = millisecondsSince(started_);
        building_.timed[index] = true;
    } else {
        buildingFenced_ = false;
    }
}

void PassTimer::collect() {
    // Oldest first, so that the newest frame that came back is the one kept.
    // The frame being recorded is read too (after glFinish it is complete),
    // but keeps its slot: a later pass of it may still add a query.
    for (auto slot = inFlight_.begin(); slot != inFlight_.end();) {
        const bool complete = readSlot(slots_[*slot]);
        if (complete)
            queried_ = slots_[*slot].durations;
        if (complete && *slot != current_) {
            free_.push_back(*slot);
            slot = inFlight_.erase(slot);
        } else {
            ++slot;
        }
    }
    // A frame fenced from end to end has its wall times complete at once.
    if (buildingFenced_)
        fencedWall_ = building_;
}

bool PassTimer::readSlot(Slot& slot) {
    bool complete = true;
    for (int pass = 0; pass < kFramePassCount; ++pass) {
        if (!slot.pending[pass])
            continue;
        GLint available = 0;
        glGetQueryObjectiv(slot.queries[pass], GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) {
            complete = false;
            continue;
        }
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(slot.queries[pass], GL_QUERY_RESULT, &nanoseconds);
        slot.durations.ms[pass] = static_cast<double>(nanoseconds) * 1e-6;
        slot.durations.timed[pass] = true;
        slot.pending[pass] = false;
    }
    return complete;
}

int PassTimer::queriesInFlight() const {
    int count = 0;
    for (const Slot& slot : slots_)
        for (bool pending : slot.pending)
            count += pending ? 1 : 0;
    return count;
}
