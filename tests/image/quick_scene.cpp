#include "quick_scene.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <IL/il.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/config.h"
#include "app/scene_driver.h"
#include "headless_context.h"
#include "test_support.h"

GLFWwindow* startQuickScene(SceneDriver& driver, int width, int height, std::string& error) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    resetProcessState();
    WINDOW_WIDTH = width;
    WINDOW_HEIGHT = height;
    QUICK_RENDER = 1;
    // The loader's lines about every model are no part of a test's output.
    testing::internal::CaptureStdout();
    driver.prepareCameraPaths();
    GLFWwindow* window = openHiddenContext(width, height, "skaldmark-image-tests", error);
    if (window) {
        ilInit();
        driver.buildScene();
        driver.captureEnvironments();
    }
    testing::internal::GetCapturedStdout();
    return window;
}
