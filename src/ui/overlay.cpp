#include "ui/overlay.h"

#include <glad/gl.h>

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "app/config.h"
#include "ui/frame_times.h"
#include "ui/timeline_panel.h"
#include "camera/camera.h"
#include "frame/frame_clock.h"
#include "gpu/object_label.h"

namespace {

// The graph's top: the slowest frame kept, rounded up to 50 ms steps.
float graphTopSeconds(const FrameTimes& times) {
    constexpr float kGraphStepSeconds = 0.05f;
    float slowest = 0;
    for (std::size_t i = 0; i < times.count(); ++i)
        slowest = std::max(slowest, times.ring()[i]);
    return std::max(1.0f, std::ceil(slowest / kGraphStepSeconds)) * kGraphStepSeconds;
}

}  // namespace

OverlayLayout overlayLayout(float displayWidth, float displayHeight, bool timelineShown) {
    OverlayLayout layout;
    layout.maxWidth = std::clamp(displayWidth * 0.38f, 240.0f, 400.0f);
    const float bottom = timelineShown ? timelinePanelHeight() + 2 * layout.margin : layout.margin;
    layout.maxHeight = std::max(displayHeight - layout.margin - bottom, 60.0f);
    return layout;
}

OverlayReadings currentReadings(unsigned long fixedSteps, FramebufferSize frame, double renderScale, bool recording) {
    OverlayReadings r;
    r.fixedSteps = fixedSteps;
    r.routeStep = mainCamera.positionIndex;
    r.routeLength = mainCamera.positionPath.size();
    r.position = mainCamera.position;
    r.direction = mainCamera.front;
    r.quickVariant = QUICK_RENDER != 0;
    r.frame = frame;
    r.renderScale = renderScale;
    r.recording = recording;
    return r;
}

namespace {

// Called by the OpenGL backend in the middle of drawing the overlay, with its
// program and buffers bound: the only way to their names, which it keeps to
// itself. Its vertex array is made anew each frame and stays unnamed.
void labelOverlayObjects(const ImDrawList*, const ImDrawCmd*) {
    GLint program = 0, vertices = 0, indices = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &vertices);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indices);
    labelObject(GL_PROGRAM, static_cast<unsigned int>(program), "overlay");
    labelObject(GL_BUFFER, static_cast<unsigned int>(vertices), "overlay: vertices");
    labelObject(GL_BUFFER, static_cast<unsigned int>(indices), "overlay: indices");
    const auto font = static_cast<unsigned int>(reinterpret_cast<std::intptr_t>(ImGui::GetIO().Fonts->TexID));
    labelObject(GL_TEXTURE, font, "overlay: font");
}

}  // namespace

std::string overlayText(const OverlayReadings& r, const std::string& renderer) {
    char text[768];
    char route[96];
    if (r.routeLength > 0)
        std::snprintf(route, sizeof route, "route flown: %.1f %% (%zu of %zu)",
                      100.0 * static_cast<double>(std::min(r.routeStep, r.routeLength)) /
                          static_cast<double>(r.routeLength),
                      std::min(r.routeStep, r.routeLength), r.routeLength);
    else
        std::snprintf(route, sizeof route, "route: none%s", r.recording ? " (recording)" : "");
    char msaa[16] = "off";
    if (r.msaaSamples > 0)
        std::snprintf(msaa, sizeof msaa, "%dx", r.msaaSamples);
    std::snprintf(text, sizeof text,
                  "fixed step: 1/%d s, %lu taken\n%s\n"
                  "camera at (%.2f, %.2f, %.2f)\nlooking (%.3f, %.3f, %.3f)\n"
                  "renderer: %s\nvariant: %s\nframe: %dx%d, render scale %.2f, MSAA %s",
                  kStepsPerSecond, r.fixedSteps, route, r.position.x, r.position.y, r.position.z, r.direction.x, r.direction.y,
                  r.direction.z, renderer.c_str(), r.quickVariant ? "quick" : "full", r.frame.width, r.frame.height,
                  r.renderScale, msaa);
    std::string shown = text;
    if (!r.captureNote.empty())
        shown += "\n" + r.captureNote;
    if (r.shaderProblems.empty())
        return shown;
    return shown + "\nshaders that do not build (the old programs draw):\n" + r.shaderProblems;
}

Overlay::~Overlay() {
    if (!started_)
        return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

std::optional<unsigned long> Overlay::draw(const FrameTimes& times, const OverlayReadings& readings,
                                          const TimelineRange& timeline) {
    if (!started_) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no imgui.ini in the working directory
        // The cursor's shape stays the controls' (the free camera hides it).
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        ImGui::StyleColorsDark();
        // Its callbacks pass every event on to the controls' first.
        ImGui_ImplGlfw_InitForOpenGL(window_, true);
        // No text fields here: characters typed while the overlay is hidden
        // would only pile up in its queue.
        glfwSetCharCallback(window_, nullptr);
        ImGui_ImplOpenGL3_Init("#version 410 core");
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        renderer_ = name ? name : "unknown";
        started_ = true;
        // A window that sizes itself to its text is laid out unseen in its
        // first frame: lay it out once here so that F1 shows it at once.
        build(times, readings, timeline);
    }
    const std::optional<unsigned long> chosen = build(times, readings, timeline);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    labelled_ = true;
    return chosen;
}

std::optional<unsigned long> Overlay::build(const FrameTimes& times, const OverlayReadings& readings,
                                            const TimelineRange& timeline) {
    ImGui_ImplOpenGL3_NewFrame();
    // A captured cursor steers the camera; its moves are no pointing.
    ImGuiIO& io = ImGui::GetIO();
    if ((panels_.empty() && !timeline.shown) || glfwGetInputMode(window_, GLFW_CURSOR) == GLFW_CURSOR_DISABLED)
        io.ConfigFlags |= ImGuiConfigFlags_NoMouse;
    else
        io.ConfigFlags &= ~ImGuiConfigFlags_NoMouse;
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();

    // ImGui lays out in the window's units, which may differ from its pixels.
    const OverlayLayout layout = overlayLayout(io.DisplaySize.x, io.DisplaySize.y, timeline.shown);
    ImGui::SetNextWindowPos(ImVec2(layout.margin, layout.margin));
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(layout.maxWidth, layout.maxHeight));
    ImGui::SetNextWindowBgAlpha(0.6f);
    // With panels the window has a title bar to fold it up by; larger than
    // the room it has, it scrolls rather than cut anything off.
    ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_HorizontalScrollbar |
                             ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize;
    if (panels_.empty())
        flags |= ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs;
    ImGui::Begin("Skaldmark", nullptr, flags);
    const float contentWidth = layout.maxWidth - 2 * ImGui::GetStyle().WindowPadding.x -
                               ImGui::GetStyle().ScrollbarSize;
    ImGui::Text("%.1f frames/s, %.2f ms now", times.framesPerSecond(), times.latest() * 1000.0f);
    const float top = graphTopSeconds(times);
    char label[64];
    std::snprintf(label, sizeof label, "frame time, last 4 s (0-%.0f ms)", top * 1000.0f);
    ImGui::PlotLines("##frame times", times.ring(), static_cast<int>(times.count()), static_cast<int>(times.oldest()),
                     label, 0.0f, top, ImVec2(std::min(300.0f, contentWidth), 60));
    // A long line (a renderer's name, a shader's problem) wraps at the window's room.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + contentWidth);
    ImGui::TextUnformatted(overlayText(readings, renderer_).c_str());
    ImGui::PopTextWrapPos();
    for (const Panel& panel : panels_)
        if (ImGui::CollapsingHeader(panel.title.c_str()))
            panel.layOut();
    ImGui::End();
    const std::optional<unsigned long> chosen =
        timelinePanel(timeline, readings.fixedSteps, io.DisplaySize.x, io.DisplaySize.y);

    if (!labelled_)
        ImGui::GetForegroundDrawList()->AddCallback(labelOverlayObjects, nullptr);
    ImGui::Render();
    return chosen;
}

void Overlay::addPanel(std::string title, std::function<void()> layOut) {
    panels_.push_back({std::move(title), std::move(layOut)});
}
