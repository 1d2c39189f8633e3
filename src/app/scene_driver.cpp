#include "app/scene_driver.h"

bool endReached = false;

void SceneDriver::prepareCameraPaths() {}

void SceneDriver::buildScene() {}

void SceneDriver::captureEnvironments() {}

void SceneDriver::fixedStep() {}

void SceneDriver::setRenderSwitches() {}

void SceneDriver::renderPasses() {}

void SceneDriver::drawEnvironmentObjects() {}

void SceneDriver::shutdown() {}
