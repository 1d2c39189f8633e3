// The window outlives the controls (it is destroyed after them, and events
// can still be polled between): nothing of theirs may stay on it.
#include "app/config.h"
#include "ui/controls.h"
#include "inspect/frame_options.h"
#include "camera/camera.h"

#include "gl_test.h"
#include "test_support.h"

namespace {

void noKey(GLFWwindow*, int, int, int, int) {}
void noFocus(GLFWwindow*, int) {}
void noEnter(GLFWwindow*, int) {}

using ControlsLifetimeTest = GLTest;

TEST_F(ControlsLifetimeTest, LeaveNothingOnTheWindowWhenGone) {
    GLFWwindow* window = testContextWindow();
    ASSERT_NE(window, nullptr);
    const int automatic = AUTOMATIC_CAMERA_MOVEMENT, cursorDisabled = CURSOR_DISABLED;
    const MainCamera camera = mainCamera;  // the free camera starts at the route's start
    for (const bool freeCamera : {false, true}) {
        SCOPED_TRACE(freeCamera ? "free camera" : "flight");
        AUTOMATIC_CAMERA_MOVEMENT = freeCamera ? 0 : 1;
        CURSOR_DISABLED = freeCamera ? 1 : 0;
        TempDir dir;
        FrameOptions options;
        { Controls controls(window, dir.path(), options); }
        EXPECT_EQ(glfwGetWindowUserPointer(window), nullptr);
        // Setting a callback hands back the one it replaces.
        EXPECT_EQ(glfwSetKeyCallback(window, noKey), nullptr);
        EXPECT_EQ(glfwSetWindowFocusCallback(window, noFocus), nullptr);
        EXPECT_EQ(glfwSetCursorEnterCallback(window, noEnter), nullptr);
        glfwSetKeyCallback(window, nullptr);
        glfwSetWindowFocusCallback(window, nullptr);
        glfwSetCursorEnterCallback(window, nullptr);
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    }
    AUTOMATIC_CAMERA_MOVEMENT = automatic;
    CURSOR_DISABLED = cursorDisabled;
    mainCamera = camera;
}

}  // namespace
