#include "frame/scene_state.h"

#include "camera/camera.h"
#include "frame/flight_end.h"
#include "lighting/light.h"
#include "objects/fog_drift.h"
#include "objects/game_object.h"
#include "scene/scene.h"

SceneState SceneState::capture(const Scene& scene) {
    SceneState state;
    state.objects_.reserve(scene.gameObjects.size());
    for (const GameObject* object : scene.gameObjects)
        state.objects_.push_back(
            {object->modelMatrix, object->position, object->pathIndex, object->cullBox, *object->boundingBox});
    for (const PointLight* light : *scene.pointLights)
        state.lightPositions_.push_back(light->position);
    state.cameraPosition_ = mainCamera.position;
    state.cameraFront_ = mainCamera.front;
    state.positionIndex_ = mainCamera.positionIndex;
    state.directionIndex_ = mainCamera.directionIndex;
    state.fogDensity_ = fogDensity;
    state.fogThinning_ = fogThinning;
    state.fogThickening_ = fogThickening;
    state.endReached_ = endReached;
    return state;
}

void SceneState::restore(Scene& scene) const {
    for (std::size_t i = 0; i < objects_.size() && i < scene.gameObjects.size(); ++i) {
        GameObject& object = *scene.gameObjects[i];
        const ObjectState& kept = objects_[i];
        object.modelMatrix = kept.modelMatrix;
        object.position = kept.position;
        object.pathIndex = kept.pathIndex;
        object.cullBox = kept.cullBox;
        *object.boundingBox = kept.box;
    }
    for (std::size_t i = 0; i < lightPositions_.size() && i < scene.pointLights->size(); ++i)
        (*scene.pointLights)[i]->position = lightPositions_[i];
    if (!mainCamera.positionPath.empty())
        mainCamera.position = cameraPosition_;
    if (!mainCamera.directionPath.empty())
        mainCamera.front = cameraFront_;
    mainCamera.positionIndex = positionIndex_;
    mainCamera.directionIndex = directionIndex_;
    fogDensity = fogDensity_;
    fogThinning = fogThinning_;
    fogThickening = fogThickening_;
    endReached = endReached_;
}
