/*
 * Copies what the fixed steps change out of the scene and the process-wide camera, fog drift and
 * end latch, and writes it back on restore. Objects and lights are matched by their place in the
 * scene's lists, so the order must not change between the two calls.
 */
#include "frame/scene_state.h"

#include "frame/flight_end.h"
#include "scene/scene.h"

SceneState SceneState::capture(const Scene& scene) {
    SceneState state;
    state.objects_.reserve(scene.gameObjects.size());
    for (const GameObject* object : scene.gameObjects)
        state.objects_.push_back({*object, *object->boundingBox});
    for (const PointLight* light : *scene.pointLights)
        state.lights_.push_back(*light);
    state.route_ = mainCamera;
    state.routePose_ = {mainCamera.position, mainCamera.front};
    state.fog_ = fogDrift;
    state.endReached_ = endReached;
    return state;
}

void SceneState::restore(Scene& scene) const {
    for (std::size_t i = 0; i < objects_.size() && i < scene.gameObjects.size(); ++i) {
        GameObject& object = *scene.gameObjects[i];
        // The cast assigns the step-state base alone, leaving the rest of the object untouched.
        static_cast<ObjectStepState&>(object) = objects_[i].step;
        *object.boundingBox = objects_[i].box;
    }
    for (std::size_t i = 0; i < lights_.size() && i < scene.pointLights->size(); ++i)
        *(*scene.pointLights)[i] = lights_[i];
    static_cast<RoutePlayback&>(mainCamera) = route_;
    if (!mainCamera.positionPath.empty())
        mainCamera.position = routePose_.position;
    if (!mainCamera.directionPath.empty())
        mainCamera.front = routePose_.front;
    fogDrift = fog_;
    endReached = endReached_;
}
