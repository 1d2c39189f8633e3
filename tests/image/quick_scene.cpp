/*
 * Starts the quick scene, setting QUICK_RENDER only after beginHeadlessDemo has reset the
 * settings.
 */
#include "quick_scene.h"

#include "app/config.h"
#include "headless_demo.h"
#include "shared_scene.h"

SceneDriver* startQuickScene(int width, int height, std::string& error) {
    beginHeadlessDemo(width, height);
    QUICK_RENDER = 1;
    return sharedScene(error);
}
