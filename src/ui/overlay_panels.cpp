/*
 * Lays out two ImGui panels: one edits the frame options in place, the other shows how long each
 * pass takes, as a graph and a table that share their colours. Both must run while an ImGui window
 * is open. Each call of PassTimesPanel stores one set of durations in a ring and then draws the
 * whole ring, so its history moves on by calls, not by time.
 */
#include "ui/overlay_panels.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/frame_keys.h"

namespace {

// One colour per pass, the same in the table and the graph.
constexpr std::array<ImU32, kFramePassCount> kPassColours{
    IM_COL32(86, 120, 220, 255), IM_COL32(60, 190, 220, 255), IM_COL32(230, 170, 60, 255),
    IM_COL32(200, 90, 200, 255), IM_COL32(120, 200, 90, 255), IM_COL32(200, 200, 200, 255)};

// A row per pass: the timer query's milliseconds and share, then the fenced
// wall time's when there is one.
void durationsTable(const PassDurations& queried, const PassDurations* fenced) {
    // One column for the name and two for each set of times; this must match the cells filled in
    // every row below.
    const int columns = fenced ? 5 : 3;
    if (!ImGui::BeginTable("##pass times", columns, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoHostExtendX))
        return;
    ImGui::TableSetupColumn("pass");
    ImGui::TableSetupColumn("query");
    ImGui::TableSetupColumn("");
    if (fenced) {
        ImGui::TableSetupColumn("fenced");
        ImGui::TableSetupColumn("");
    }
    ImGui::TableHeadersRow();
    // "-" until a pass has a result: no query has come back yet is not 0 ms.
    const auto cells = [](double ms, bool timed, double total) {
        ImGui::TableNextColumn();
        if (timed)
            ImGui::Text("%7.2f ms", ms);
        else
            ImGui::TextUnformatted("      - ");
        // The share's column is entered even when it stays blank, so that the fenced figures do
        // not slip into it.
        ImGui::TableNextColumn();
        // 2 ms of a total of 8 shows 25 %; a total of 0 shows 0 % and avoids the division.
        if (timed)
            ImGui::Text("%3.0f %%", total > 0 ? 100.0 * ms / total : 0.0);
    };
    // The sum row shows a figure as soon as one pass has a result.
    const auto anyTimed = [](const PassDurations& durations) {
        return std::find(durations.timed.begin(), durations.timed.end(), true) != durations.timed.end();
    };
    for (int pass = 0; pass < kFramePassCount; ++pass) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(kPassColours[pass]), "%s",
                           framePassName(static_cast<FramePass>(pass)).data());
        cells(queried.ms[pass], queried.timed[pass], queried.total());
        if (fenced)
            cells(fenced->ms[pass], fenced->timed[pass], fenced->total());
    }
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("sum");
    cells(queried.total(), anyTimed(queried), queried.total());
    if (fenced)
        cells(fenced->total(), anyTimed(*fenced), fenced->total());
    ImGui::EndTable();
}

}  // namespace

void frameOptionsPanel(FrameOptions& options) {
    for (int index = 0; index < kTechniqueCount; ++index) {
        const auto technique = static_cast<Technique>(index);
        // The checkbox edits this local copy; the options are written only in the frame where it
        // is clicked.
        bool on = options.uses(technique);
        char label[48];
        std::snprintf(label, sizeof label, "%d %s", index + 1, techniqueName(technique).data());
        if (ImGui::Checkbox(label, &on))
            options.set(technique, on);
        // An even index keeps its line open for the next one: techniques 0 and 1 share the first
        // row, the second starting at x = 160.
        if (index % 2 == 0)
            ImGui::SameLine(160);
    }
    int view = static_cast<int>(options.view);
    // The names are string literals, so their views end in a null.
    const auto viewLabel = [](void*, int index, const char** text) {
        *text = frameViewName(static_cast<FrameView>(index)).data();
        return true;
    };
    ImGui::SetNextItemWidth(180);
    if (ImGui::Combo("view (F2)", &view, viewLabel, nullptr, kFrameViewCount))
        options.view = static_cast<FrameView>(view);
    // Built the first time the panel is laid out and kept, as the text is needed again every
    // frame.
    static const std::string keysHelp = frameKeysHelp();
    ImGui::TextDisabled("%s", keysHelp.c_str());
}

// A click on the checkbox takes effect within the same call, since the local flag also picks what
// the graph and the table show. The ring is not emptied by it, so columns of the other kind of
// time stay in the graph until newer frames push them out.
void PassTimesPanel::operator()() {
    bool fenced = timer_.fenced();
    if (ImGui::Checkbox("wall time, glFinish between passes", &fenced))
        timer_.useFences(fenced);
    if (fenced)
        ImGui::TextDisabled("(\"fenced\": the frame runs a little slower)");
    graph(fenced ? timer_.fencedWall() : timer_.queried());
    durationsTable(timer_.queried(), fenced ? &timer_.fencedWall() : nullptr);
    ImGui::TextDisabled("query: GL timer queries, on llvmpipe the rasteriser's tile work only");
}

// A column per frame, its passes stacked from the bottom in their order.
void PassTimesPanel::graph(const PassDurations& latest) {
    // next_ is the slot to write; once the ring is full it holds the oldest frame, which is
    // overwritten.
    history_[next_] = latest;
    next_ = (next_ + 1) % kHistory;
    count_ = std::min(count_ + 1, kHistory);

    // Starting from 1 ms keeps the top at 10 ms or more, so the heights below never divide by
    // zero. A slowest frame of 23.4 ms gives a top of 30.
    double slowest = 1;
    for (std::size_t i = 0; i < count_; ++i)
        slowest = std::max(slowest, history_[i].total());
    const double top = std::ceil(slowest / 10.0) * 10.0;  // 10 ms steps

    const ImVec2 size(300, 60);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(origin, ImVec2(origin.x + size.x, origin.y + size.y), IM_COL32(30, 30, 30, 200));
    const float column = size.x / static_cast<float>(kHistory);
    for (std::size_t age = 0; age < count_; ++age) {
        // Age 0 is the oldest frame kept. kHistory is added first because the indices are unsigned
        // and next_ may be less than count_: with next_ at 3 and a full ring, age 0 reads slot 3.
        const PassDurations& frame = history_[(next_ + kHistory - count_ + age) % kHistory];
        // A ring not yet full is drawn against the right edge: with 3 frames the oldest starts at
        // column 117, 292.5 units in.
        const float left = origin.x + column * static_cast<float>(kHistory - count_ + age);
        // Screen y grows downwards, so stacking upwards means subtracting each pass's height from
        // the bottom.
        float bottom = origin.y + size.y;
        for (int pass = 0; pass < kFramePassCount; ++pass) {
            const float height = static_cast<float>(frame.ms[pass] / top) * size.y;
            draw->AddRectFilled(ImVec2(left, bottom - height), ImVec2(left + column, bottom), kPassColours[pass]);
            bottom -= height;
        }
    }
    // Drawing into the draw list takes up no room in the layout; this reserves it, so the caption
    // lands below the graph.
    ImGui::Dummy(size);
    ImGui::TextDisabled("passes per frame, last %zu frames (0-%.0f ms)", kHistory, top);
}
