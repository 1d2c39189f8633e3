/*
 * Prepares an object to be drawn with one kind of program. renderByKind checks the kind, looks up
 * what the class does with it, and returns the object's program for the caller to draw with. When
 * the rule is Upload, uploadKindUniforms first sends that program the camera, light and matrix
 * values its kind takes. The program is read from the object's table on each call, so one swapped
 * in meanwhile is the one that gets the uniforms.
 */
#include "objects/render_by_kind.h"

#include <iostream>

#include "app/render_state.h"
#include "lighting/light.h"
#include "lighting/shadow_map.h"
#include "lighting/uniform_sets.h"
#include "objects/game_object.h"

namespace {

// The first point light casts the cube-map shadow; a scene without point
// lights skips the light-dependent uniforms instead of reading past the list.
const PointLight* shadowCastingLight(const GameObject& object) {
    return object.pointLights && !object.pointLights->empty() ? object.pointLights->front() : nullptr;
}

}  // namespace

void uploadKindUniforms(GameObject& object, ShaderType kind) {
    // The table is indexed before the switch, so `kind` must already be in range; renderByKind
    // sees to that.
    Shader* shader = object.shaders[kind];
    const PointLight* light = shadowCastingLight(object);
    switch (kind) {
    case LIGHT_SHADER:
    case TREE_SHADER:
        setLitUniforms(shader, object.camera, object.pointLights, object.directionalLight, normalMappingEnabled,
                       object.modelMatrix);
        break;
    case DEPTH_SHADER:
        // Without a point light there is no position to pass, but the matrices and the far plane
        // are still uploaded.
        if (light)
            setDepthUniforms(shader, shadowTransforms, light->position, object.modelMatrix, kShadowFarPlane);
        else
            setDepthUniformsWithoutLight(shader, shadowTransforms, object.modelMatrix, kShadowFarPlane);
        break;
    case SHADOW_SHADER:
        // This kind takes two uploads into one program: the lit uniforms first, then the shadow
        // ones, with or without a light.
        setLitUniforms(shader, object.camera, object.pointLights, object.directionalLight,
                       normalMappingEnabled && object.programOmissions.litMapsNormals(), object.modelMatrix);
        if (light)
            setShadowUniforms(shader, object.modelMatrix, glm::vec4(light->position, 1.0f), kShadowNearPlane,
                              kShadowFarPlane);
        else
            setShadowUniformsWithoutLight(shader, object.modelMatrix, kShadowNearPlane, kShadowFarPlane);
        break;
    case FIREFLY:
        setFireflyUniforms(shader, object.camera, object.pointLights, object.directionalLight, object.modelMatrix);
        break;
    case BASIC_SHADER:
        setBasicUniforms(shader, object.camera, object.modelMatrix);
        break;
    case ENVIRONMENT_SHADER:
        setEnvironmentUniforms(shader, object.camera, object.pointLights, object.directionalLight,
                               object.environmentCubeMap, object.modelMatrix);
        break;
    }
}

Shader* renderByKind(GameObject& object, ShaderType kind, const char* className, const KindActions& actions) {
    // Must come before actions[kind] and shaders[kind], neither of which is safe to index with,
    // say, 7 or -1.
    if (!isShaderType(kind)) {
        std::cout << "Shader kind " << static_cast<int>(kind) << " does not exist; " << className
                  << " is not drawn!" << std::endl;
        return nullptr;
    }
    switch (actions[kind]) {
    case KindAction::Upload:
        uploadKindUniforms(object, kind);
        break;
    // Printed on every call, not once per class; the program then draws with whatever uniform
    // values it already holds.
    case KindAction::Message:
        std::cout << shaderTypeName(kind) << " is not implemented for " << className << "!" << std::endl;
        break;
    case KindAction::Nothing:
        break;
    }
    return object.shaders[kind];
}
