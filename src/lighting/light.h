#pragma once

#include <glm/glm.hpp>

class Camera;
class Shader;

// A light of the scene. Uploads read the current field values, so a moved
// light is seen by the next uniform set.
class Light {
public:
    Light(glm::vec3 position, glm::vec3 direction, glm::vec3 ambient, glm::vec3 diffuse, glm::vec3 specular,
          Camera* camera);
    virtual ~Light() = default;

    glm::vec3 position;
    glm::vec3 direction;
    glm::vec3 ambient;
    glm::vec3 diffuse;
    glm::vec3 specular;
    Camera* camera;  // kept for callers; the uploads do not read it
};

class DirectionalLight : public Light {
public:
    using Light::Light;
    // Sets "dirLight.direction", ".ambient", ".diffuse", ".specular" on the program in use.
    void uploadUniforms(Shader* shader) const;
};

class PointLight : public Light {
public:
    PointLight(glm::vec3 position, glm::vec3 direction, glm::vec3 ambient, glm::vec3 diffuse, glm::vec3 specular,
               Camera* camera);
    // Sets the seven members of "pointLights[index]" on the program in use.
    void uploadUniforms(int index, Shader* shader) const;

    float constant;
    float linear;
    float quadratic;
};
