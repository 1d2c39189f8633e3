#pragma once

#include <memory>
#include <ostream>
#include <string>

class RenderDocCapture;

// What F11 does: RenderDoc captures the next frame the window presents, when
// the demo runs under RenderDoc. The overlay shows the note, and each step
// is printed as well, for a demo whose overlay is hidden.
class CaptureKey {
public:
    // `renderDoc` null: the demo does not run under RenderDoc.
    CaptureKey(std::unique_ptr<RenderDocCapture> renderDoc, std::ostream& out);
    ~CaptureKey();
    CaptureKey(const CaptureKey&) = delete;
    CaptureKey& operator=(const CaptureKey&) = delete;

    void pressed();
    // After the frame was presented: notes a capture RenderDoc has written.
    void afterFrame();
    const std::string& note() const { return note_; }

private:
    void say(std::string note);

    std::unique_ptr<RenderDocCapture> renderDoc_;
    std::ostream& out_;
    unsigned int written_ = 0;
    bool waiting_ = false;
    std::string note_;
};
