#include "headless_demo.h"

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <IL/il.h>

#include <cstdlib>

#include "app/config.h"
#include "frame/scene_driver.h"
#include "headless_context.h"
#include "test_support.h"

void beginHeadlessDemo(int width, int height) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    resetProcessState();
    WINDOW_WIDTH = width;
    WINDOW_HEIGHT = height;
}

std::string startHeadlessDemo(SceneDriver& driver) {
    testing::internal::CaptureStdout();
    driver.prepareCameraPaths();
    std::string error;
    if (!openHiddenContext(WINDOW_WIDTH, WINDOW_HEIGHT, "skaldmark-image-tests", error)) {
        testing::internal::GetCapturedStdout();
        return error.empty() ? "no hidden context" : error;
    }
    ilInit();
    driver.buildScene();
    driver.captureEnvironments();
    testing::internal::GetCapturedStdout();
    return {};
}

void stopHeadlessDemo(SceneDriver& driver) {
    glfwTerminate();
    driver.shutdown();
    resetProcessState();
}
