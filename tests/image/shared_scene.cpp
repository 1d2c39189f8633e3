#include "shared_scene.h"

#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "app/config.h"
#include "app/startup.h"
#include "camera/camera.h"
#include "frame/scene_driver.h"
#include "targets/multisample_target.h"

namespace {

struct SceneKey {
    int quickRender;
    int width;
    int height;

    bool operator==(const SceneKey& other) const {
        return quickRender == other.quickRender && width == other.width && height == other.height;
    }
};

struct KeptScene {
    SceneKey key;
    std::unique_ptr<SceneDriver> driver;
};

std::optional<KeptScene>& keptScene() {
    static std::optional<KeptScene> kept;
    return kept;
}

// Puts the kept scene back where the start-up left it. The test's
// resetProcessState has cleared the main camera, route included.
void rewind(SceneDriver& driver) {
    resetMainCamera();
    driver.prepareCameraPaths();
    driver.stepTo(0);
    driver.multisample.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
}

}  // namespace

void releaseSharedScene() {
    std::optional<KeptScene>& kept = keptScene();
    if (!kept)
        return;
    // Its GL objects go while their context is still there.
    if (glfwGetCurrentContext())
        kept->driver->shutdown();
    kept->driver.reset();
    glfwTerminate();
    kept.reset();
}

SceneDriver* sharedScene(std::string& error) {
    const SceneKey key{QUICK_RENDER, WINDOW_WIDTH, WINDOW_HEIGHT};
    std::optional<KeptScene>& kept = keptScene();
    if (kept && kept->key == key && glfwGetCurrentContext()) {
        rewind(*kept->driver);
        return kept->driver.get();
    }
    releaseSharedScene();

    // llvmpipe reads these when the context's driver loads: software
    // rendering even beside a GPU, and the 128-bit vectors the reference
    // frames were made with, on every processor.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
    auto driver = std::make_unique<SceneDriver>();
    StartupRequest request;
    request.size = {WINDOW_WIDTH, WINDOW_HEIGHT};
    request.title = "skaldmark-image-tests";
    testing::internal::CaptureStdout();
    const Startup startup = startUp(*driver, request);
    testing::internal::GetCapturedStdout();
    if (!startup.built) {
        error = startup.error.empty() ? "the scene was not built" : startup.error;
        return nullptr;
    }
    kept = KeptScene{key, std::move(driver)};
    return kept->driver.get();
}
