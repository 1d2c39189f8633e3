/*
 * Brackets a test's run of the demo: size and settings go into process-wide globals first,
 * start-up then reads the size from them, and stopping resets the process.
 */
#include "headless_demo.h"

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstdlib>

#include "app/config.h"
#include "app/startup.h"
#include "frame/scene_driver.h"
#include "shared_scene.h"
#include "test_support.h"

void beginHeadlessDemo(int width, int height) {
    // Set before any context exists, because Mesa reads it when it loads its driver.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // Resets first, so that it cannot undo the size set next.
    resetProcessState();
    WINDOW_WIDTH = width;
    WINDOW_HEIGHT = height;
}

std::string startHeadlessDemo(SceneDriver& driver) {
    releaseSharedScene();
    StartupRequest request;
    request.size = {WINDOW_WIDTH, WINDOW_HEIGHT};
    request.title = "skaldmark-image-tests";
    testing::internal::CaptureStdout();
    const Startup startup = startUp(driver, request);
    testing::internal::GetCapturedStdout();
    // An empty result means success, so a failure without a message still needs some text.
    if (!startup.window)
        return startup.error.empty() ? "no hidden context" : startup.error;
    return {};
}

void loadFlightSettings(const std::filesystem::path& dir, int width, int height, int quickRender) {
    writeTextFile(dir / "config.ini", "[Graphics]\nWINDOW_WIDTH=" + std::to_string(width) +
                                          "\nWINDOW_HEIGHT=" + std::to_string(height) +
                                          "\nQUICK_RENDER=" + std::to_string(quickRender) +
                                          "\n[Controls]\nAUTOMATIC_CAMERA_MOVEMENT=1\n"
                                          "CAMERA_MOVEMENT_SPEED=0.025\n");
    loadConfig((dir / "config.ini").string());
}

void stopHeadlessDemo(SceneDriver& driver) {
    // Destroys the GLFW windows and their contexts, so shutdown runs without them.
    glfwTerminate();
    driver.shutdown();
    resetProcessState();
}
