#pragma once

#include <optional>

#include "ui/timeline.h"

// The timeline's slider, a window of its own along the bottom of the frame,
// drawn inside the overlay's ImGui frame. Returns the step the viewer drags
// it to, if any. Draws nothing when the range is not shown.
std::optional<unsigned long> timelinePanel(const TimelineRange& range, unsigned long step, float frameWidth,
                                           float frameHeight);

// The slider window's height in ImGui's units, with the current style (inside
// an ImGui frame): what the overlay keeps clear above the bottom margin.
float timelinePanelHeight();
