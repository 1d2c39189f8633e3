/*
 * Copies the fields of a light into the uniforms of a shader program, finding each by its name in
 * the GLSL structure. The glUniform calls write to the program in use, while the locations come
 * from the shader passed in, so the caller must have made that same program current first.
 */
#include "lighting/light.h"

#include <glad/gl.h>

#include <sstream>
#include <string>

#include "gpu/shader.h"
#include "gpu/uniform_locations.h"

Light::Light(glm::vec3 position, glm::vec3 direction, glm::vec3 ambient, glm::vec3 diffuse, glm::vec3 specular,
             Camera* camera)
    : position(position), direction(direction), ambient(ambient), diffuse(diffuse), specular(specular),
      camera(camera) {}

namespace {

void uploadVec3(unsigned int program, const std::string& name, const glm::vec3& value) {
    glUniform3f(uniformLocation(program, name), value.x, value.y, value.z);
}

void uploadFloat(unsigned int program, const std::string& name, float value) {
    glUniform1f(uniformLocation(program, name), value);
}

}  // namespace

// The position is not uploaded: a directional light has only a direction here.
void DirectionalLight::uploadUniforms(Shader* shader) const {
    const unsigned int program = shader->programId;
    uploadVec3(program, "dirLight.direction", direction);
    uploadVec3(program, "dirLight.ambient", ambient);
    uploadVec3(program, "dirLight.diffuse", diffuse);
    uploadVec3(program, "dirLight.specular", specular);
}

// The three factors start out the same for every point light; they are public, and a change
// reaches the program with the next upload.
PointLight::PointLight(glm::vec3 position, glm::vec3 direction, glm::vec3 ambient, glm::vec3 diffuse,
                       glm::vec3 specular, Camera* camera)
    : Light(position, direction, ambient, diffuse, specular, camera),
      constant(1.0f), linear(0.007f), quadratic(0.0002f) {}

void PointLight::uploadUniforms(int index, Shader* shader) const {
    // Builds the array element's name once for all seven members: index 2 gives "pointLights[2]",
    // then "pointLights[2].position" and so on. The index is not checked against the size of the
    // program's array.
    std::ostringstream prefixStream;
    prefixStream << "pointLights[" << index << "]";
    const std::string prefix = prefixStream.str();
    const unsigned int program = shader->programId;
    uploadVec3(program, prefix + ".position", position);
    uploadVec3(program, prefix + ".ambient", ambient);
    uploadVec3(program, prefix + ".diffuse", diffuse);
    uploadVec3(program, prefix + ".specular", specular);
    uploadFloat(program, prefix + ".constant", constant);
    uploadFloat(program, prefix + ".linear", linear);
    uploadFloat(program, prefix + ".quadratic", quadratic);
}
