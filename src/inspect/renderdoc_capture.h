#pragma once

#include <memory>
#include <string>

// RenderDoc's in-application API, reached only when the process already runs
// under RenderDoc (renderdoccmd capture, qrenderdoc's launch): its library is
// found among those loaded, never loaded here, and nothing links against it.
class RenderDocCapture {
public:
    // The API of the RenderDoc library in this process; null without one (or
    // when this build had no renderdoc_app.h). Takes RenderDoc's own capture
    // keys away (its default is our F12): the demo's key table triggers it.
    static std::unique_ptr<RenderDocCapture> inThisProcess();

    // Captures the next frame the window presents.
    void captureNextFrame();
    // Everything drawn between the two, in the current context, as one
    // capture: a frame that is never presented (an offscreen step) too.
    void startCapture();
    // Whether the capture was written.
    bool endCapture();
    // Captures written so far and the path of the last one (empty for none).
    unsigned int captures() const;
    std::string lastCapturePath() const;

    struct Api;
    explicit RenderDocCapture(const Api* api) : api_(api) {}

private:
    const Api* api_;
};
