#include "quick_scene.h"

#include <GLFW/glfw3.h>

#include "app/config.h"
#include "headless_demo.h"

GLFWwindow* startQuickScene(SceneDriver& driver, int width, int height, std::string& error) {
    beginHeadlessDemo(width, height);
    QUICK_RENDER = 1;
    error = startHeadlessDemo(driver);
    return error.empty() ? glfwGetCurrentContext() : nullptr;
}
