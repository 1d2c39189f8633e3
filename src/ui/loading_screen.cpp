/*
 * Paints a progress bar into the default framebuffer using nothing but clears, and polls the
 * window's events on each call. Constructing a LoadingScreen replaces the window's key callback
 * and destroying it sets that callback to null, so one installed earlier is not restored. Each
 * show derives the trough from the framebuffer's current size and the fill from the trough, then
 * paints the fill last because it covers part of the trough.
 */
#include "ui/loading_screen.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>

#include "ui/controls.h"
#include "base/startup_profile.h"
#include "lighting/fog_colour.h"

namespace {

// Escape during loading closes the window, as it does once frames run.
void onLoadingKey(GLFWwindow* window, int key, int, int action, int) {
    if (action == GLFW_PRESS && keyAction(key, false) == KeyAction::Close)
        glfwSetWindowShouldClose(window, GLFW_TRUE);
}

// Two rectangles cleared through the scissor box: no program, no buffer, and
// no state left behind that the scene's frames would see.
void clearRectangle(const BarRectangle& r, int grey) {
    if (r.width <= 0 || r.height <= 0)
        return;
    const float level = static_cast<float>(grey) / 255.0f;
    glScissor(r.x, r.y, r.width, r.height);
    glClearColor(level, level, level, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

// Half the width and a fortieth of the height, centred: 1280 x 720 gives 640 x 18 at (320, 351).
// The height never drops below 4 pixels.
BarRectangle loadingBarTrough(int width, int height) {
    const int barWidth = width / 2;
    const int barHeight = std::max(4, height / 40);
    return {(width - barWidth) / 2, (height - barHeight) / 2, barWidth, barHeight};
}

BarRectangle loadingBarFill(const BarRectangle& trough, int built, int total) {
    // A total of 0 gives an empty bar, not a division by zero. With 5 of 16 built, a 640 pixel
    // trough is filled for 200.
    const double share = total > 0 ? std::clamp(static_cast<double>(built) / total, 0.0, 1.0) : 0.0;
    BarRectangle fill = trough;
    fill.width = static_cast<int>(share * trough.width);
    return fill;
}

LoadingScreen::LoadingScreen(GLFWwindow* window) : window_(window) { glfwSetKeyCallback(window_, onLoadingKey); }

LoadingScreen::~LoadingScreen() { glfwSetKeyCallback(window_, nullptr); }

bool LoadingScreen::show(int built, int total) {
    StartupStage stage("loading screen");
    int width = 0, height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    // A minimised window can have a framebuffer of size zero: nothing is drawn then, but its
    // events are still handled.
    if (width > 0 && height > 0) {
        GLint scissor[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        useFogClearColour();
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        const BarRectangle trough = loadingBarTrough(width, height);
        clearRectangle(trough, kLoadingTroughGrey);
        clearRectangle(loadingBarFill(trough, built, total), kLoadingFillGrey);
        glDisable(GL_SCISSOR_TEST);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        // clearRectangle changed the clear colour, so the fog's is set again for whoever clears
        // next.
        useFogClearColour();
        glfwSwapBuffers(window_);
    }
    glfwPollEvents();
    return !glfwWindowShouldClose(window_);
}
