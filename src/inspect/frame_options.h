#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "inspect/frame_view.h"

// Techniques a viewer can switch off to see what each one adds. All are on
// in the plain frame; keys 1 to 8 toggle them in this order.
enum class Technique {
    Shadows,         // the firefly's shadows
    SoftShadows,     // the shadow filter (off: one exact depth comparison)
    NormalMapping,
    Fog,
    Sky,             // the sky term of the lighting
    GroundDetail,    // the ground's detail map
    Reflection,      // the environment-mapped object (off: lit like its neighbours)
    FireflyLight,
};
constexpr int kTechniqueCount = 8;

// The names the capture tool's --without takes and the overlay shows.
std::string_view techniqueName(Technique technique);
std::optional<Technique> techniqueNamed(std::string_view name);

// What a viewer chose to see in one frame. The front end (the demo's loop,
// the capture tool, the benchmark, the tests) fills it and hands it to the
// scene driver's frame call, which turns it into the frame's plan once
// (frame_plan.h). The default record gives the plain frame, call for call.
struct FrameOptions {
    std::array<bool, kTechniqueCount> techniques{true, true, true, true, true, true, true, true};
    FrameView view = FrameView::Picture;
    // Samples a pixel the lit pass asks for (one of kMsaaChoices; 0: one, no
    // multisampled target at all).
    int msaa = 0;

    bool uses(Technique technique) const { return techniques[static_cast<int>(technique)]; }
    void set(Technique technique, bool on) { techniques[static_cast<int>(technique)] = on; }
    // Everything on, the plain picture, one sample: the frame the demo always
    // drew, with the programs it always drew with.
    bool plain() const;
    // Whether the lit pass draws into several samples a pixel: the views read
    // and draw over its own targets, so they stay single-sampled.
    bool multisampled() const;
};
