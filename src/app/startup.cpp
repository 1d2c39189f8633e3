/*
 * Brings a scene up in a fixed order: settings, window and context, route, GL entry points, scene,
 * reflections. startUp returns early at the first failure, and the Startup it fills shows how far
 * it got.
 */
#include "app/startup.h"

#include "app/config.h"
#include "base/startup_profile.h"
#include "frame/scene_driver.h"
#include "gpu/texture_filtering.h"

namespace {

void tell(const StartupRequest& request, StartupMilestone milestone) {
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (request.reached)
        request.reached(milestone);
}

}  // namespace

void prepareRoute(SceneDriver& driver, const std::vector<RoutePose>& route) {
    StartupStage stage("route interpolation");
    driver.prepareCameraPaths(route);
}

Startup startUp(SceneDriver& driver, const StartupRequest& request) {
    if (request.settingsFile)
        loadConfig(request.settingsFile->string());

    Startup startup;
    // Entered and left by hand, so the early return below needs its own leave().
    startupProfile().enter("window and context");
    ContextOpening opening = createContextWindow(request.context, request.size.width, request.size.height,
                                                 request.title);
    if (!opening.window) {
        startupProfile().leave();
        startup.problem = opening.problem;
        startup.error = opening.error;
        return startup;
    }
    startup.window = opening.window;
    if (request.windowOpened)
        request.windowOpened(opening.window);
    // The route needs no context; the demo has always interpolated it here.
    if (request.route)
        prepareRoute(driver, *request.route);
    startup.problem = loadContextEntryPoints(request.context, startup.error);
    startupProfile().leave();
    if (startup.problem != ContextProblem::None) {
        // A caller thus sees a null window for every context problem.
        startup.window = nullptr;
        return startup;
    }
    tell(request, StartupMilestone::Context);
    setTextureAnisotropy(ANISOTROPY);

    // A stopped build returns with the window set, no problem and `built` false, which sets it
    // apart from a context failure.
    if (!driver.buildScene(request.progress))
        return startup;
    tell(request, StartupMilestone::Scene);
    driver.captureEnvironments();
    tell(request, StartupMilestone::Reflections);
    startup.built = true;
    return startup;
}
