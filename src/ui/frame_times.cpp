/*
 * Keeps a ring of frame durations with a running total, so the average needs no loop.
 */
#include "ui/frame_times.h"

void FrameTimes::add(float seconds) {
    if (count_ == kCapacity)
        total_ -= ring_[next_];
    else
        ++count_;
    ring_[next_] = seconds;
    total_ += seconds;
    next_ = (next_ + 1) % kCapacity;
}

// Adding kCapacity - 1 steps back without unsigned underflow: next_ 0 reads entry 239.
float FrameTimes::latest() const { return count_ == 0 ? 0.0f : ring_[(next_ + kCapacity - 1) % kCapacity]; }

float FrameTimes::framesPerSecond() const {
    return total_ > 0 ? static_cast<float>(static_cast<double>(count_) / total_) : 0.0f;
}
