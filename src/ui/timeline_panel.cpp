/*
 * Draws one full-width ImGui slider along the bottom of the frame each time it is called and hands
 * back a step only when a drag changed it, leaving the jump itself to the caller.
 */
#include "ui/timeline_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

std::optional<unsigned long> timelinePanel(const TimelineRange& range, unsigned long step, float frameWidth,
                                           float frameHeight) {
    if (!range.shown)
        return std::nullopt;
    constexpr float kMargin = 10;
    // The pivot (0, 1) anchors the window's bottom left corner, so its automatic height grows
    // upward.
    ImGui::SetNextWindowPos(ImVec2(kMargin, frameHeight - kMargin), ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowSize(ImVec2(std::max(frameWidth - 2 * kMargin, 200.0f), 0));
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("Timeline", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoMove);
    // The flight goes on past the fade; the slider then rests at its end.
    int value = static_cast<int>(std::min(step, range.last));
    ImGui::SetNextItemWidth(-1);
    char format[48];
    // %%d survives as %d for ImGui to fill in: with a last step of 500 the format reads "step %d
    // of 500".
    std::snprintf(format, sizeof format, "step %%d of %lu", range.last);
    const bool moved = ImGui::SliderInt("##step", &value, 0, static_cast<int>(range.last), format);
    ImGui::End();
    if (moved && static_cast<unsigned long>(value) != step)
        return static_cast<unsigned long>(value);
    return std::nullopt;
}

float timelinePanelHeight() {
    return ImGui::GetFrameHeight() + 2 * ImGui::GetStyle().WindowPadding.y;
}
