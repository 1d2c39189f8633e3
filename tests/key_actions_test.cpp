#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "ui/controls.h"

namespace {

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
        {GLFW_KEY_UNKNOWN, true, KeyAction::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyAction(c.key, c.freeCamera), c.action) << "key " << c.key << (c.freeCamera ? ", free" : "");
}

}  // namespace
