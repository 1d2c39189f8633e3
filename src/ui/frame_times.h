#pragma once

#include <array>
#include <cstddef>

// The durations of the last frames, oldest first when read from `oldest()`
// on, for the overlay's readout and graph.
class FrameTimes {
public:
    // About four seconds at 60 frames per second.
    static constexpr std::size_t kCapacity = 240;

    void add(float seconds);
    std::size_t count() const { return count_; }
    // The ring of durations in seconds and where its oldest entry is, as a
    // graph that scrolls wants them.
    const float* ring() const { return ring_.data(); }
    std::size_t oldest() const { return count_ < kCapacity ? 0 : next_; }
    float latest() const;
    // Frames per second over the frames kept; 0 before the first.
    float framesPerSecond() const;

private:
    std::array<float, kCapacity> ring_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    double total_ = 0;  // seconds over the entries kept
};
