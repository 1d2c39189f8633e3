/*
 * Asks RenderDoc for a capture on a key press, then watches its capture count after each frame to
 * report the finished file.
 */
#include "ui/capture_key.h"

#include "inspect/renderdoc_capture.h"

CaptureKey::CaptureKey(std::unique_ptr<RenderDocCapture> renderDoc, std::ostream& out)
    : renderDoc_(std::move(renderDoc)), out_(out) {
    // Captures that already exist must not be taken for the one a key press asks for.
    if (renderDoc_)
        written_ = renderDoc_->captures();
}

CaptureKey::~CaptureKey() = default;

void CaptureKey::pressed() {
    if (!renderDoc_) {
        say("F11: not running under RenderDoc, nothing captured (see docs/debugging.md)");
        return;
    }
    renderDoc_->captureNextFrame();
    waiting_ = true;
    say("RenderDoc: capturing the next frame");
}

void CaptureKey::afterFrame() {
    if (!waiting_)
        return;
    // waiting_ is set only when renderDoc_ exists, so no null check is needed. An unchanged count
    // keeps waiting into later frames.
    const unsigned int written = renderDoc_->captures();
    if (written == written_)
        return;
    written_ = written;
    waiting_ = false;
    say("RenderDoc: captured a frame as " + renderDoc_->lastCapturePath());
}

void CaptureKey::say(std::string note) {
    note_ = std::move(note);
    out_ << note_ << std::endl;
}
