#include "ui/timeline.h"

#include <GLFW/glfw3.h>

#include "app/config.h"
#include "frame/flight_end.h"
#include "frame/frame_clock.h"
#include "frame/scene_driver.h"
#include "camera/camera.h"
#include "camera/path_interpolation.h"

TimelineRange timelineRange(bool freeCamera, bool flight, bool recordedRoute) {
    if (flight)
        return {true, static_cast<unsigned long>(defaultLastStep(mainCamera.positionPath, recordedRoute))};
    if (!freeCamera)
        return {};
    // The free camera flies no route, so the built-in one is worked out
    // quietly for its length alone.
    const auto route = interpolatePathQuietly(mainCamera.positionKeys, static_cast<float>(CAMERA_MOVEMENT_SPEED));
    return {true, static_cast<unsigned long>(defaultLastStep(route))};
}

void jumpTo(SceneDriver& driver, FrameClock& clock, unsigned long step) {
    driver.stepTo(step);
    holdFrameClock(clock, static_cast<float>(glfwGetTime()));
}
