/*
 * Fills in the uniforms of the shader programs, one setter for each kind of drawing. Every setter
 * makes its program current first, because glUniform writes to the program in use, and then
 * uploads through the shared helpers. Fog, normal mapping and the shadow cube map come partly from
 * global render state, read at the time of the call, so a changed setting takes effect with the
 * next call. The lit setters leave out the shadow planes and the shadow cube map, which the shadow
 * setters supply.
 */
#include "lighting/uniform_sets.h"

#include <glad/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <string>

#include "app/render_state.h"
#include "camera/camera.h"
#include "gpu/shader.h"
#include "gpu/uniform_locations.h"
#include "lighting/light.h"
#include "objects/fog_drift.h"

namespace {

GLint location(Shader* shader, const char* name) { return uniformLocation(shader->programId, name); }

void uploadMatrix(Shader* shader, const char* name, const glm::mat4& matrix) {
    // glm stores matrices by column, as GL expects, hence no transposing.
    glUniformMatrix4fv(location(shader, name), 1, GL_FALSE, glm::value_ptr(matrix));
}

// "projection", "view" and "model"; asking the camera for its view also
// refreshes the camera's stored view matrix.
void uploadCameraMatrices(Shader* shader, Camera* camera, const glm::mat4& model) {
    const glm::mat4 projection = camera->projectionMatrix();
    const glm::mat4 view = camera->viewMatrix();
    uploadMatrix(shader, "projection", projection);
    uploadMatrix(shader, "view", view);
    uploadMatrix(shader, "model", model);
}

// A null light or list is skipped, but the pointers inside the list are not checked. A light's
// place in the list is its index in the program's array. Uniforms keep their values, so when a
// list shrinks from 4 lights to 3, pointLights[3] still holds what was last uploaded.
void uploadLights(Shader* shader, std::vector<PointLight*>* pointLights, DirectionalLight* directionalLight) {
    if (directionalLight)
        directionalLight->uploadUniforms(shader);
    if (pointLights)
        for (size_t index = 0; index < pointLights->size(); ++index)
            (*pointLights)[index]->uploadUniforms(static_cast<int>(index), shader);
}

// "viewPos", "fog" and the lights: what the lit and firefly sets share.
void uploadLitCommon(Shader* shader, Camera* camera, std::vector<PointLight*>* pointLights,
                     DirectionalLight* directionalLight, const glm::mat4& model, const bool* normalMapping) {
    const bool fog = fogEnabled;
    glUseProgram(shader->programId);
    uploadCameraMatrices(shader, camera, model);
    glUniform3f(location(shader, "viewPos"), camera->position.x, camera->position.y, camera->position.z);
    glUniform1i(location(shader, "fog"), fog);
    // A pointer tells three cases apart: null leaves the uniform as it was, while a pointer to
    // false uploads 0 and one to true uploads 1.
    if (normalMapping)
        glUniform1i(location(shader, "NormalMappingEnabled"), *normalMapping);
    uploadLights(shader, pointLights, directionalLight);
}

// The sampler receives the unit's number, not the texture's name: with unit 5, the uniform is 5
// and the cube map is bound on GL_TEXTURE5. The unit must be made active before the bind, which
// acts on the active unit, and it stays active afterwards.
void bindCubeMap(Shader* shader, const char* sampler, unsigned int cubeMap) {
    glActiveTexture(GL_TEXTURE0 + kCubeMapTextureUnit);
    glUniform1i(location(shader, sampler), kCubeMapTextureUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
}

// The planes, the fog density and the shadow cube map on unit 5, into the
// program in use.
void uploadShadowSampling(Shader* shader, float nearPlane, float farPlane) {
    const float density = fogDensity;
    const unsigned int cubeMap = shadowCubeMap;
    glUniform1f(location(shader, "near_plane"), nearPlane);
    glUniform1f(location(shader, "far_plane"), farPlane);
    glUniform1f(location(shader, "fogDensity"), density);
    bindCubeMap(shader, "cubemap_tex", cubeMap);
}

}  // namespace

void setLitUniforms(Shader* shader, Camera* camera, std::vector<PointLight*>* pointLights,
                    DirectionalLight* directionalLight, bool normalMapping, const glm::mat4& model) {
    // The address of the parameter is enough, since it is read before this call returns.
    uploadLitCommon(shader, camera, pointLights, directionalLight, model, &normalMapping);
}

void setFireflyUniforms(Shader* shader, Camera* camera, std::vector<PointLight*>* pointLights,
                        DirectionalLight* directionalLight, const glm::mat4& model) {
    // Null, so that a firefly program's NormalMappingEnabled is not touched.
    uploadLitCommon(shader, camera, pointLights, directionalLight, model, nullptr);
}

// Leaves "lightPos" alone, for callers that have no light position to give. The matrices must be
// in cube-face order, because the position in the list becomes the index in the program's array.
void setDepthUniformsWithoutLight(Shader* shader, const std::vector<glm::mat4>& lightSpaceMatrices,
                                  const glm::mat4& model, float farPlane) {
    glUseProgram(shader->programId);
    uploadMatrix(shader, "model", model);
    // Only the six face matrices exist; a shorter list (before the first
    // shadow-map update) uploads what it has rather than reading past it.
    const size_t faces = std::min<size_t>(6, lightSpaceMatrices.size());
    for (size_t face = 0; face < faces; ++face) {
        // Kept in a variable so that the characters behind c_str() last through the upload.
        const std::string name = "shadowMatrices[" + std::to_string(face) + "]";
        uploadMatrix(shader, name.c_str(), lightSpaceMatrices[face]);
    }
    glUniform1f(location(shader, "far_plane"), farPlane);
}

void setDepthUniforms(Shader* shader, const std::vector<glm::mat4>& lightSpaceMatrices, glm::vec3 lightPosition,
                      const glm::mat4& model, float farPlane) {
    setDepthUniformsWithoutLight(shader, lightSpaceMatrices, model, farPlane);
    // Relies on the call above having made the program current.
    glUniform3f(location(shader, "lightPos"), lightPosition.x, lightPosition.y, lightPosition.z);
}

// The unnamed matrix is ignored, so passing a model matrix here does not upload it.
void setShadowUniformsWithoutLight(Shader* shader, const glm::mat4&, float nearPlane, float farPlane) {
    glUseProgram(shader->programId);
    uploadShadowSampling(shader, nearPlane, farPlane);
}

void setShadowUniforms(Shader* shader, const glm::mat4&, glm::vec4 lightPosition, float nearPlane,
                       float farPlane) {
    glUseProgram(shader->programId);
    // "lightPos" is a vec4 here but a vec3 in setDepthUniforms(); GL rejects an upload whose size
    // differs from the declared type, so the two setters are not interchangeable.
    glUniform4f(location(shader, "lightPos"), lightPosition.x, lightPosition.y, lightPosition.z, lightPosition.w);
    uploadShadowSampling(shader, nearPlane, farPlane);
}

// The smallest set: three matrices, with no lights, fog or textures.
void setBasicUniforms(Shader* shader, Camera* camera, const glm::mat4& model) {
    glUseProgram(shader->programId);
    uploadCameraMatrices(shader, camera, model);
}

void setEnvironmentUniforms(Shader* shader, Camera* camera, std::vector<PointLight*>* pointLights,
                            DirectionalLight* directionalLight, unsigned int environmentCubeMap,
                            const glm::mat4& model) {
    const float density = fogDensity;
    // Taken from the global setting, whereas setLitUniforms() gets it as an argument.
    const bool normalMapping = normalMappingEnabled;
    const bool fog = fogEnabled;
    glUseProgram(shader->programId);
    uploadCameraMatrices(shader, camera, model);
    glUniform3f(location(shader, "viewPos"), camera->position.x, camera->position.y, camera->position.z);
    glUniform1f(location(shader, "fogDensity"), density);
    glUniform1i(location(shader, "fog"), fog);
    glUniform1i(location(shader, "NormalMappingEnabled"), normalMapping);
    uploadLights(shader, pointLights, directionalLight);
    // Uses the same texture unit as the shadow cube map and replaces it there, so a later draw
    // that samples shadows needs its shadow uniforms set again.
    bindCubeMap(shader, "environmentMap", environmentCubeMap);
}
