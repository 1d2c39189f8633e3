/*
 * Checks the keys that switch rendering techniques and step through the frame views, first on bare
 * FrameOptions and then through the window's Controls. The first two tests call applyFrameKey
 * directly and need no window. The last one uses the shared test window, passes keys to Controls
 * by hand and looks at the same FrameOptions object the Controls was given, as well as the cursor
 * mode.
 */
#include "gl_test.h"  // glad before GLFW

#include "app/config.h"
#include "ui/controls.h"
#include "ui/frame_keys.h"
#include "test_support.h"

namespace {

// Each key from the plain options: what it changes, and nothing else.
TEST(FrameKeys, EachKeyChangesItsOptionOnly) {
    // The technique index is the digit minus one, so key 4 switches index 3. F2 steps forwards
    // from Picture to ShadowDepth; with Shift it steps backwards and wraps to Overdraw, while
    // Control makes no difference.
    const struct {
        int key, mods;
        bool handled;
        int technique;  // toggled off, or -1
        FrameView view;
    } cases[] = {
        {GLFW_KEY_1, 0, true, 0, FrameView::Picture},
        {GLFW_KEY_4, 0, true, 3, FrameView::Picture},
        {GLFW_KEY_8, GLFW_MOD_SHIFT, true, 7, FrameView::Picture},
        {GLFW_KEY_9, 0, false, -1, FrameView::Picture},
        {GLFW_KEY_0, 0, false, -1, FrameView::Picture},
        {GLFW_KEY_F2, 0, true, -1, FrameView::ShadowDepth},
        {GLFW_KEY_F2, GLFW_MOD_SHIFT, true, -1, FrameView::Overdraw},
        {GLFW_KEY_F2, GLFW_MOD_CONTROL, true, -1, FrameView::ShadowDepth},
        {GLFW_KEY_F3, 0, false, -1, FrameView::Picture},
        {GLFW_KEY_TAB, 0, false, -1, FrameView::Picture},
    };
    for (const auto& c : cases) {
        // Fresh options for each row, so no key builds on the one before.
        FrameOptions options;
        EXPECT_EQ(applyFrameKey(options, c.key, c.mods), c.handled) << "key " << c.key;
        FrameOptions expected;
        if (c.technique >= 0)
            expected.techniques[c.technique] = false;
        expected.view = c.view;
        EXPECT_EQ(options.techniques, expected.techniques) << "key " << c.key;
        EXPECT_EQ(options.view, expected.view) << "key " << c.key;
    }
}

TEST(FrameKeys, TogglingTwiceAndSteppingRoundGiveThePlainOptionsBack) {
    FrameOptions options;
    for (int key = GLFW_KEY_1; key <= GLFW_KEY_8; ++key)
        applyFrameKey(options, key, 0);
    for (bool on : options.techniques)
        EXPECT_FALSE(on);
    // Pressed in the opposite order, so the result cannot depend on the order of the toggles.
    for (int key = GLFW_KEY_8; key >= GLFW_KEY_1; --key)
        applyFrameKey(options, key, 0);
    for (int i = 0; i < kFrameViewCount; ++i)
        applyFrameKey(options, GLFW_KEY_F2, 0);
    EXPECT_TRUE(options.plain());
    for (int i = 0; i < kFrameViewCount; ++i)
        applyFrameKey(options, GLFW_KEY_F2, GLFW_MOD_SHIFT);
    EXPECT_TRUE(options.plain());
    // A whole round backwards plus one more step, which checks that negative offsets beyond the
    // number of views still wrap.
    EXPECT_EQ(steppedView(FrameView::Picture, -kFrameViewCount - 1), FrameView::Overdraw);
}

class ControlsKeys : public GLTest {
protected:
    // The window outlives the Controls made in the test body, so callbacks and the user pointer
    // are cleared before another test can process events with them.
    void TearDown() override {
        glfwSetInputMode(testContextWindow(), GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        glfwSetKeyCallback(testContextWindow(), nullptr);
        glfwSetWindowFocusCallback(testContextWindow(), nullptr);
        glfwSetWindowUserPointer(testContextWindow(), nullptr);
        resetProcessState();
    }
};

// The window's key handler reaches the loop's options, and with the free
// camera Tab hands the cursor to the overlay and takes it back.
TEST_F(ControlsKeys, SwitchKeysReachTheLoopsOptionsAndTabFreesTheCursor) {
    resetProcessState();
    // Both settings are made before Controls is constructed, as the checks right after it expect
    // the free camera and a steering mouse from the start.
    AUTOMATIC_CAMERA_MOVEMENT = 0;
    CURSOR_DISABLED = 1;
    TempDir output;
    FrameOptions options;
    GLFWwindow* window = testContextWindow();
    Controls controls(window, output.path(), options);
    ASSERT_TRUE(controls.freeCamera);
    EXPECT_TRUE(controls.mouseSteers());

    controls.onKeyPressed(GLFW_KEY_2, 0);
    controls.onKeyPressed(GLFW_KEY_F2, GLFW_MOD_SHIFT);
    EXPECT_FALSE(options.uses(Technique::SoftShadows));
    EXPECT_EQ(options.view, FrameView::Overdraw);

    controls.onKeyPressed(GLFW_KEY_TAB, 0);
    EXPECT_FALSE(controls.mouseSteers());
    EXPECT_EQ(glfwGetInputMode(window, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    controls.onKeyPressed(GLFW_KEY_TAB, 0);
    EXPECT_TRUE(controls.mouseSteers());
    EXPECT_EQ(glfwGetInputMode(window, GLFW_CURSOR), GLFW_CURSOR_DISABLED);
}

}  // namespace
