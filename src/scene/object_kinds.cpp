// Constructors of the object classes: each loads its model file and sizes
// its box to the model's bounds. Objects are built at the origin; the scene
// places them.
#include "objects/object_kinds.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/config.h"
#include "camera/path_interpolation.h"
#include "gpu/model.h"
#include "objects/program_omissions.h"
#include "scene/firefly_key_points.h"

namespace {

const std::string kModelRoot = "Resources/Model/";
// Tree kind 2 is the pine, drawn without normal mapping in the lit pass;
// kind 0 is the leafy tree.
constexpr int kPineKind = 2;

// The model for `kind` from a class's list; a kind without a model falls
// back to the first entry, with a message, so the object is still drawn.
std::string modelForKind(const char* className, int kind, std::initializer_list<std::pair<int, const char*>> models) {
    for (const auto& [modelKind, file] : models)
        if (modelKind == kind)
            return kModelRoot + file;
    const auto& fallback = *models.begin();
    std::cout << className << " kind " << kind << " has no model; using kind " << fallback.first << std::endl;
    return kModelRoot + fallback.second;
}

}  // namespace

Land::Land(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
           DirectionalLight* directionalLight)
    : GameObject(position, camera, pointLights, directionalLight, kGroundPrograms) {
    loadModel(kModelRoot + "land/landscape.obj");
    // Every triangle of the depth pass goes through its geometry shader, which
    // costs the main thread per triangle; the full ground would be most of it.
    // Without a usable caster the ground casts with its full model.
    const std::string casterPath = kModelRoot + "land/landscape_shadow.obj";
    std::error_code ignored;
    std::unique_ptr<Model> caster =
        std::filesystem::exists(casterPath, ignored) ? std::make_unique<Model>(casterPath) : nullptr;
    shadowCaster = caster && !caster->meshes.empty() ? caster.release() : model;
}

Cottage::Cottage(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
                 DirectionalLight* directionalLight)
    : GameObject(position, camera, pointLights, directionalLight, kObjectPrograms) {
    loadModel(kModelRoot + "cottage/WoodenCabin.obj");
}

Bridge::Bridge(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
               DirectionalLight* directionalLight)
    : GameObject(position, camera, pointLights, directionalLight, kObjectPrograms) {
    loadModel(kModelRoot + "bridge/bridge.obj");
}

Viking::Viking(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
               DirectionalLight* directionalLight)
    : GameObject(position, camera, pointLights, directionalLight, kObjectPrograms) {
    loadModel(kModelRoot + "Viking/viking_model.obj");
}

VikingSign::VikingSign(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
                       DirectionalLight* directionalLight)
    : GameObject(position, camera, pointLights, directionalLight, kObjectPrograms) {
    loadModel(kModelRoot + "vikings_logo/vikings_logo.obj");
}

Skeleton::Skeleton(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
                   DirectionalLight* directionalLight)
    : GameObject(position, camera, pointLights, directionalLight, kObjectPrograms) {
    loadModel(kModelRoot + "skeleton/skeleton.obj");
}

Sword::Sword(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
             DirectionalLight* directionalLight)
    : GameObject(position, camera, pointLights, directionalLight, kObjectPrograms) {
    loadModel(kModelRoot + "sword/Sword.obj");
}

Test_EnironmentMappingObject::Test_EnironmentMappingObject(glm::vec3 position, Camera* camera,
                                                           std::vector<PointLight*>* pointLights,
                                                           DirectionalLight* directionalLight)
    : GameObject(position, camera, pointLights, directionalLight, kObjectPrograms) {
    loadModel(kModelRoot + "cube/sphere.obj");
}

Shield::Shield(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
               DirectionalLight* directionalLight, int kind)
    : GameObject(position, camera, pointLights, directionalLight, kObjectPrograms) {
    loadModel(modelForKind("Shield", kind,
                           {{0, "shield/shield1.obj"},
                            {1, "shield/shield2.obj"},
                            {2, "shield/shield3.obj"},
                            {3, "shield/shield4.obj"}}));
}

Axe::Axe(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
         DirectionalLight* directionalLight, int kind)
    : GameObject(position, camera, pointLights, directionalLight, kObjectPrograms) {
    loadModel(modelForKind("Axe", kind, {{0, "axe/axe.obj"}, {1, "axe/vikingAxe.obj"}}));
}

Tree::Tree(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
           DirectionalLight* directionalLight, int kind)
    : GameObject(position, camera, pointLights, directionalLight,
                 kind == kPineKind ? kPinePrograms : kLeafyTreePrograms) {
    loadModel(modelForKind("Tree", kind, {{0, "tree/Tree_middle_01.obj"}, {kPineKind, "tree/Pine.obj"}}));
    isPine = kind == kPineKind;
}

Firefly::Firefly(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
                 DirectionalLight* directionalLight)
    : GameObject(position, camera, pointLights, directionalLight, kObjectPrograms), keyPoints(fireflyKeyPoints) {
    loadModel(kModelRoot + "firefly/firefly.obj");
    pathPoints = interpolatePath(keyPoints, static_cast<float>(CAMERA_MOVEMENT_SPEED));
}
