#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include <optional>

#include "base/framebuffer_size.h"
#include "ui/timeline.h"

struct GLFWwindow;
class FrameTimes;

// What the overlay shows besides the frame times.
struct OverlayReadings {
    unsigned long fixedSteps = 0;    // taken since start-up
    std::size_t routeStep = 0;       // path points taken so far
    std::size_t routeLength = 0;     // 0: no route (the free or still camera)
    glm::vec3 position{0};
    glm::vec3 direction{0};
    bool quickVariant = false;
    FramebufferSize frame{0, 0};     // the window's
    double renderScale = 1;
    int msaaSamples = 0;             // the lit pass's target really has (0: one sample)
    bool recording = false;
    std::string shaderProblems;      // programs that do not build now (see ShaderReload)
    std::string captureNote;         // what F11 did last (RenderDoc's capture); empty before
};

// The readings now: the main camera and the settings, with what the frame
// loop knows.
OverlayReadings currentReadings(unsigned long fixedSteps, FramebufferSize frame, double renderScale, bool recording);

// The lines of text the overlay shows under its frame-time graph.
std::string overlayText(const OverlayReadings& readings, const std::string& renderer);

// Where the overlay's window may spread in a display of the given size (in
// ImGui's units): from its top-left corner, a margin in, at most this wide
// and this tall, clear of the timeline's slider along the bottom, so that
// most of the picture stays in view.
struct OverlayLayout {
    float margin = 10;
    float maxWidth = 0;
    float maxHeight = 0;
};
OverlayLayout overlayLayout(float displayWidth, float displayHeight, bool timelineShown);

// A small window of readings in the corner, drawn with Dear ImGui over the
// finished frame. Nothing of it exists until it is first drawn, so a demo
// that never shows it pays nothing, not even at start-up.
class Overlay {
public:
    explicit Overlay(GLFWwindow* window) : window_(window) {}
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // Draws into the framebuffer bound now, with the timeline's slider when
    // `timeline` is shown; returns the step the slider was dragged to. Needs
    // the window's context current.
    std::optional<unsigned long> draw(const FrameTimes& times, const OverlayReadings& readings,
                                      const TimelineRange& timeline = {});

    // A part a viewer can click, laid out under the readings with its title
    // as a header, folded until opened, in the order added (the frame options, the pass times; the
    // timeline's slider is no panel but a window of its own along the
    // picture's bottom). With panels the overlay takes the mouse, except
    // while the free camera holds the cursor.
    void addPanel(std::string title, std::function<void()> layOut);

private:
    // Lays out one frame of the overlay, ready to be drawn.
    std::optional<unsigned long> build(const FrameTimes& times, const OverlayReadings& readings,
                                       const TimelineRange& timeline);

    struct Panel {
        std::string title;
        std::function<void()> layOut;
    };

    GLFWwindow* window_;
    std::vector<Panel> panels_;
    bool started_ = false;
    bool labelled_ = false;  // its GL objects named, in its first drawn frame
    std::string renderer_;
};
