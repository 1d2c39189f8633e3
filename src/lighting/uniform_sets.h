#pragma once

#include <glm/glm.hpp>

#include <vector>

class Camera;
class DirectionalLight;
class PointLight;
class Shader;

// Uniform sets by program kind. Each routine makes its program current and
// leaves it so; locations are looked up by name on every call. A null light
// or light list skips those uploads.

// Lit programs: matrices, "viewPos", "fog", "NormalMappingEnabled" and the lights.
void setLitUniforms(Shader* shader, Camera* camera, std::vector<PointLight*>* pointLights,
                    DirectionalLight* directionalLight, bool normalMapping, const glm::mat4& model);

// As the lit set without "NormalMappingEnabled".
void setFireflyUniforms(Shader* shader, Camera* camera, std::vector<PointLight*>* pointLights,
                        DirectionalLight* directionalLight, const glm::mat4& model);

// The layered depth program: "model", "shadowMatrices[0..5]", "far_plane", "lightPos".
void setDepthUniforms(Shader* shader, const std::vector<glm::mat4>& lightSpaceMatrices, glm::vec3 lightPosition,
                      const glm::mat4& model, float farPlane);
// The same without "lightPos", for a scene without a point light.
void setDepthUniformsWithoutLight(Shader* shader, const std::vector<glm::mat4>& lightSpaceMatrices,
                                  const glm::mat4& model, float farPlane);

// Second half of the shadowed lit program: "lightPos" (vec4), the planes,
// "fogDensity" and the shadow cube map on unit 5 as "cubemap_tex".
void setShadowUniforms(Shader* shader, const glm::mat4& model, glm::vec4 lightPosition, float nearPlane,
                       float farPlane);
// The same without "lightPos", for a scene without a point light.
void setShadowUniformsWithoutLight(Shader* shader, const glm::mat4& model, float nearPlane, float farPlane);

// Only "projection", "view" and "model".
void setBasicUniforms(Shader* shader, Camera* camera, const glm::mat4& model);

// Reflecting programs: the lit set's values plus "fogDensity" and the
// environment cube map on unit 5 as "environmentMap".
void setEnvironmentUniforms(Shader* shader, Camera* camera, std::vector<PointLight*>* pointLights,
                            DirectionalLight* directionalLight, unsigned int environmentCubeMap,
                            const glm::mat4& model);

// Texture unit of the cube-map samplers; units 0-3 carry the material textures.
constexpr int kCubeMapTextureUnit = 5;
