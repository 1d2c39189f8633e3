/*
 * Checks which action a key asks for, with and without the free camera, and what the capture key
 * reports when there is no RenderDoc to capture with. The first test walks a table of key, camera
 * mode and expected action; the second presses a CaptureKey twice with a frame end in between and
 * reads both its note and the stream given to it as console.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <sstream>

#include "inspect/renderdoc_capture.h"
#include "ui/capture_key.h"
#include "ui/controls.h"

namespace {

// R and Tab are listed in both modes because the mode decides: R gives ToggleRecording with the
// free camera and None without it.
TEST(KeyActions, EachKeyAsksForItsAction) {
    const struct {
        int key;
        bool freeCamera;
        KeyAction action;
    } cases[] = {
        {GLFW_KEY_ESCAPE, false, KeyAction::Close},        {GLFW_KEY_ESCAPE, true, KeyAction::Close},
        {GLFW_KEY_F12, false, KeyAction::Screenshot},      {GLFW_KEY_P, true, KeyAction::Pause},
        {GLFW_KEY_F1, false, KeyAction::ToggleOverlay},    {GLFW_KEY_F1, true, KeyAction::ToggleOverlay},
        {GLFW_KEY_R, true, KeyAction::ToggleRecording},    {GLFW_KEY_R, false, KeyAction::None},
        {GLFW_KEY_W, true, KeyAction::None},               {GLFW_KEY_F2, false, KeyAction::None},
        {GLFW_KEY_TAB, true, KeyAction::ToggleCursor},    {GLFW_KEY_TAB, false, KeyAction::None},
        {GLFW_KEY_RIGHT, false, KeyAction::StepForward},   {GLFW_KEY_LEFT, true, KeyAction::StepBack},
        {GLFW_KEY_HOME, false, KeyAction::TimelineStart},  {GLFW_KEY_F5, true, KeyAction::ReloadShaders},
        {GLFW_KEY_F11, false, KeyAction::CaptureFrame},   {GLFW_KEY_UNKNOWN, true, KeyAction::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyAction(c.key, c.freeCamera), c.action) << "key " << c.key << (c.freeCamera ? ", free" : "");
}

// A test binary runs without RenderDoc: F11 then captures nothing and says so,
// in the overlay's note and on the console, each time it is pressed.
TEST(CaptureKey, WithoutRenderDocSaysThatNothingWasCaptured) {
    // Everything below holds only for a null capture, so a run under RenderDoc stops here.
    ASSERT_EQ(RenderDocCapture::inThisProcess(), nullptr);
    std::ostringstream console;
    CaptureKey key(RenderDocCapture::inThisProcess(), console);
    EXPECT_EQ(key.note(), "");
    key.pressed();
    key.afterFrame();
    key.pressed();
    EXPECT_EQ(key.note().rfind("F11: not running under RenderDoc", 0), 0u) << key.note();
    // The note is replaced by each press, not added to, while the console gains one line per
    // press; afterFrame prints nothing.
    EXPECT_EQ(console.str(), key.note() + "\n" + key.note() + "\n");
}

}  // namespace
