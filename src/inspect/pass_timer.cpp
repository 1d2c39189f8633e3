#include "inspect/pass_timer.h"

#include <glad/gl.h>

#include <numeric>

namespace {

constexpr std::array<std::string_view, kFramePassCount> kFramePassNames{
    "shadow depth", "shadow filter", "lit pass", "environment objects", "scale-up", "overlay"};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::string_view framePassName(FramePass pass) { return kFramePassNames[static_cast<int>(pass)]; }

double PassDurations::total() const { return std::accumulate(ms.begin(), ms.end(), 0.0); }

PassTimer::~PassTimer() {
    if (made_)
        for (Slot& slot : slots_)
            glDeleteQueries(kFramePassCount, slot.queries.data());
}

void PassTimer::beginFrame() {
    collect();
    building_ = {};
    buildingFenced_ = fenced_;
    current_ = (current_ + 1) % kFramesInFlight;
    // A slot still unread after this many frames is dropped rather than waited for.
    Slot& slot = slots_[current_];
    slot.pending.fill(false);
    slot.open = false;
    slot.durations = {};
    if (queries_ && !made_) {
        for (Slot& each : slots_)
            glGenQueries(kFramePassCount, each.queries.data());
        made_ = true;
    }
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
        slots_[current_].open = true;
    }
    if (fenced_) {
        glFinish();
        building_.ms[index] = millisecondsSince(started_);
    } else {
        buildingFenced_ = false;
    }
}

void PassTimer::collect() {
    // Oldest first, so that the newest frame that came back is the one kept.
    for (int age = 1; age <= kFramesInFlight; ++age) {
        Slot& slot = slots_[(current_ + age + kFramesInFlight) % kFramesInFlight];
        if (slot.open)
            readSlot(slot);
    }
    // A frame fenced from end to end has its wall times complete at once.
    if (buildingFenced_)
        fencedWall_ = building_;
}

void PassTimer::readSlot(Slot& slot) {
    for (int pass = 0; pass < kFramePassCount; ++pass) {
        if (!slot.pending[pass])
            continue;
        GLint available = 0;
        glGetQueryObjectiv(slot.queries[pass], GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available)
            return;
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(slot.queries[pass], GL_QUERY_RESULT, &nanoseconds);
        slot.durations.ms[pass] = static_cast<double>(nanoseconds) * 1e-6;
        slot.pending[pass] = false;
    }
    slot.open = false;
    queried_ = slot.durations;
}

int PassTimer::queriesInFlight() const {
    int count = 0;
    for (const Slot& slot : slots_)
        for (bool pending : slot.pending)
            count += pending ? 1 : 0;
    return count;
}
