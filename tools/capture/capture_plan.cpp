/*
 * Works out which steps of the flight to capture, what each frame is for, and which part of the
 * work one shard takes. The steps from selectedSteps go into planFrames, which merges the picture,
 * sheet and video uses of a step into one entry, and shareOf cuts the ordered plan into contiguous
 * runs.
 */
#include "capture_plan.h"

#include <algorithm>
#include <map>


std::vector<int> selectedSteps(const StepSelection& selection, int last) {
    std::vector<int> steps;
    // An explicit list wins over `all` and `every`, and is not limited by `last`.
    if (!selection.steps.empty()) {
        steps = selection.steps;
    } else if (selection.every > 0 || selection.all) {
        const int stride = selection.all ? 1 : selection.every;
        for (int step = 0; step <= last; step += stride)
            steps.push_back(step);
    }
    // unique drops only neighbouring duplicates, so the sort must come first.
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    return steps;
}

std::vector<int> spreadEvenly(const std::vector<int>& steps, std::size_t maxCount) {
    if (steps.size() <= maxCount)
        return steps;
    std::vector<int> spread;
    if (maxCount == 0)
        return spread;
    // Handled apart because the stride below would divide by zero.
    if (maxCount == 1)
        return {steps.front()};
    // Both ends are kept: 11 steps cut to 4 give a stride of 3.33 and the indices 0, 3, 7 and 10.
    // The stride is above 1 here, so no index repeats.
    const double stride = static_cast<double>(steps.size() - 1) / static_cast<double>(maxCount - 1);
    for (std::size_t i = 0; i < maxCount; ++i)
        spread.push_back(steps[static_cast<std::size_t>(static_cast<double>(i) * stride + 0.5)]);
    return spread;
}

std::vector<PlannedFrame> planFrames(const std::vector<int>& selected, bool writePngs, bool sheet, int videoLast,
                                     int videoStride) {
    // Keyed by step, so a step wanted for several uses is planned once, and the frames come out in
    // ascending order.
    std::map<int, PlannedFrame> byStep;
    auto frameAt = [&byStep](int step) -> PlannedFrame& {
        PlannedFrame& frame = byStep[step];
        frame.step = step;
        return frame;
    };
    if (writePngs)
        for (int step : selected)
            frameAt(step).writePng = true;
    if (sheet)
        for (int step : spreadEvenly(selected, kMaxSheetFrames))
            frameAt(step).onSheet = true;
    // A negative videoLast plans no video frames; videoStride must be at least 1 or the loop would
    // not advance.
    for (int step = 0; step <= videoLast; step += videoStride)
        frameAt(step).toVideo = true;

    std::vector<PlannedFrame> frames;
    frames.reserve(byStep.size());
    for (const auto& entry : byStep)
        frames.push_back(entry.second);
    return frames;
}

std::optional<Shard> parseShard(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos)
        return std::nullopt;
    // Digits only, so signs, spaces and a second slash are refused; the limit of four digits keeps
    // stoi from overflowing.
    const auto number = [](const std::string& digits) -> std::optional<int> {
        if (digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(digits);
    };
    const std::optional<int> index = number(text.substr(0, slash));
    const std::optional<int> count = number(text.substr(slash + 1));
    if (!index || !count || *index < 1 || *index > *count || *count > kMaxShards)
        return std::nullopt;
    return Shard{*index, *count};
}

std::vector<PlannedFrame> shareOf(const std::vector<PlannedFrame>& plan, Shard shard) {
    const std::size_t total = plan.size();
    // Neighbouring shards share a boundary, so no frame is lost or doubled: 10 frames over 3
    // shards cut at 0, 3, 6 and 10, giving 3, 3 and 4. With more shards than frames, some get
    // none.
    const auto boundary = [&](int i) { return total * static_cast<std::size_t>(i) / static_cast<std::size_t>(shard.count); };
    return {plan.begin() + static_cast<std::ptrdiff_t>(boundary(shard.index - 1)),
            plan.begin() + static_cast<std::ptrdiff_t>(boundary(shard.index))};
}
