#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "frame/flight_end.h"
#include "frame/frame_clock.h"

// A contact sheet shows at most this many frames, spread over the selection.
constexpr std::size_t kMaxSheetFrames = 48;

// The steps chosen on the command line: an explicit list, every Nth step, or all.
struct StepSelection {
    std::vector<int> steps;
    int every = 0;
    bool all = false;
};

// One frame to render after `step` fixed steps, and where it goes.
struct PlannedFrame {
    int step = 0;
    bool writePng = false;
    bool onSheet = false;
    bool toVideo = false;
};

// The selected steps in ascending order, without repeats, none beyond `last`
// for --every and --all (an explicit list is taken as given).
std::vector<int> selectedSteps(const StepSelection& selection, int last);

// At most `maxCount` of `steps`, evenly spread, first and last included.
std::vector<int> spreadEvenly(const std::vector<int>& steps, std::size_t maxCount);

// Every frame to render, by ascending step: the selected steps (PNG files
// when `writePngs`, a spread of them on the sheet when `sheet`) and, when
// `videoLast` >= 0, every `videoStride`-th step from 0 to `videoLast` for the video.
std::vector<PlannedFrame> planFrames(const std::vector<int>& selected, bool writePngs, bool sheet, int videoLast,
                                     int videoStride = 1);

// One of several contiguous shares of a plan, for renders spread over
// machines: shard `index` (1 to `count`) of `count`. The shares differ in
// length by at most one frame and together are the plan, in order.
struct Shard {
    int index = 1;
    int count = 1;
};
constexpr int kMaxShards = 1000;

// "I/N" with 1 <= I <= N <= kMaxShards; nothing for anything else.
std::optional<Shard> parseShard(const std::string& text);

std::vector<PlannedFrame> shareOf(const std::vector<PlannedFrame>& plan, Shard shard);
