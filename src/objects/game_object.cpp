/*
 * Builds an object's shader programs, places it in the world, culls and draws it, and steps it
 * along its path. Each transform fills one pending matrix, which updateModelMatrix folds into
 * modelMatrix before clearing it and remaking the cull box. Drawing tests that box against the
 * frustum, lets the subclass's render choose and prepare a program, then draws the model with it.
 * Until loadModel has supplied extents, the cull box is a single point, so a model should be
 * loaded before culling is relied on.
 */
#include "objects/game_object.h"

#include <glad/gl.h>

#include <glm/gtc/matrix_transform.hpp>

#include "camera/frustum.h"
#include "gpu/debug_group.h"
#include "gpu/object_label.h"
#include "gpu/model.h"
#include "gpu/shader.h"
#include "lighting/program_defines.h"
#include "objects/fog_drift.h"

namespace {

struct ProgramFiles {
    const char* vertex;
    const char* fragment;
};

// Vertex and fragment files per ShaderType; DEPTH_SHADER builds the
// three-stage program instead.
constexpr ProgramFiles kProgramFiles[kShaderTypeCount] = {
    {"Shader/Light.vs", "Shader/Light.fs"},
    {"Shader/TestDepthShader.vs", "Shader/TestDepthShader.fs"},
    {"Shader/ShadowMapShader.vs", "Shader/ShadowMapShader.fs"},
    {"Shader/TreeShader.vs", "Shader/TreeShader.fs"},
    {"Shader/Firefly.vs", "Shader/Firefly.fs"},
    {"Shader/BasicShading.vs", "Shader/BasicShading.fs"},
    {"Shader/EnvironmentMapShader.vs", "Shader/EnvironmentMapShader.fs"},
};

constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

// The lit omissions reach only SHADOW_SHADER and the depth omissions only DEPTH_SHADER, while
// `extra` goes into every kind.
Shader* buildObjectProgram(ShaderType kind, const ProgramOmissions& omissions,
                           const std::vector<std::string>& extra) {
    // `kind` indexes the table unchecked, so it must lie between 0 and kShaderTypeCount - 1.
    const ProgramFiles& files = kProgramFiles[kind];
    if (kind == DEPTH_SHADER) {
        std::vector<std::string> defines = omissions.depth;
        defines.insert(defines.end(), extra.begin(), extra.end());
        return new Shader(defines);
    }
    if (kind == SHADOW_SHADER) {
        std::vector<std::string> defines = omissions.lit;
        defines.insert(defines.end(), extra.begin(), extra.end());
        return new Shader(files.vertex, files.fragment, litPassDefines(defines));
    }
    return new Shader(files.vertex, files.fragment, colourProgramDefines(extra));
}

void nameObject(GameObject& object, const char* name) {
    // Only the pointer is kept, so the text must outlive the object and its copies.
    object.name = name;
    for (int kind = 0; kind < kShaderTypeCount; ++kind)
        if (object.shaders[kind])
            labelObject(GL_PROGRAM, object.shaders[kind]->programId,
                        std::string(name) + ": " + programKindLabel(static_cast<ShaderType>(kind)));
    if (object.boundingBox)
        labelObject(GL_PROGRAM, object.boundingBox->program, std::string(name) + ": bounding box");
}

GameObject::GameObject(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
                       DirectionalLight* directionalLight, const ProgramOmissions& omissions)
    : programOmissions(omissions), camera(camera), pointLights(pointLights), directionalLight(directionalLight) {
    this->position = position;
    boundingBox = new BoundingBox();
    boundingBox->program = Shader("Shader/boundingBox.vert", "Shader/boundingBox.frag").programId;

    // modelMatrix is still the identity here, so this places the object at `position`. The
    // bounding box must already exist, as translate reads it.
    translate(position);

    for (int kind = 0; kind < kShaderTypeCount; ++kind)
        shaders[kind] = buildObjectProgram(static_cast<ShaderType>(kind), omissions);

    // These flags are process-wide: constructing an object halts the drift for the whole scene
    // until the next updateFog, and leaves the density as it is.
    fogThinning = false;
    fogThickening = false;
}

void GameObject::updateModelMatrix() {
    // Post-multiplying makes earlier transforms act on later ones: after a scale by 2, translating
    // by (1, 0, 0) moves the object 2 units. Column 3 then holds the resulting world position.
    modelMatrix = ((modelMatrix * translationMatrix) * rotationMatrix) * scaleMatrix;
    position = glm::vec3(modelMatrix[3]);
    // The pending matrices go back to identity so that the next transform does not apply this one
    // again.
    translationMatrix = glm::mat4(1.0f);
    rotationMatrix = glm::mat4(1.0f);
    scaleMatrix = glm::mat4(1.0f);
    refreshCullBox();
}

void GameObject::refreshCullBox() {
    // Starts from the model's extents and not from the previous cullBox, so repeated rotations do
    // not inflate the box.
    cullBox = worldBox(modelMatrix, boundingBox->modelMin, boundingBox->modelMax);
}

void GameObject::translate(glm::vec3 offset) {
    translationMatrix = glm::translate(glm::mat4(1.0f), offset);
    if (!boundingBox->isEmpty()) {
        boundingBox->min = glm::vec3(translationMatrix * glm::vec4(boundingBox->min, 1.0f));
        boundingBox->max = glm::vec3(translationMatrix * glm::vec4(boundingBox->max, 1.0f));
    }
    updateModelMatrix();
}

void GameObject::rotate(float angleDegrees, glm::vec3 axis) {
    // glm::rotate takes radians: 90 degrees becomes about 1.5708.
    rotationMatrix = glm::rotate(glm::mat4(1.0f), angleDegrees * kDegreesToRadians, axis);
    updateModelMatrix();
}

void GameObject::scale(glm::vec3 factors) {
    scaleMatrix = glm::scale(glm::mat4(1.0f), factors);
    if (!boundingBox->isEmpty())
        boundingBox->max.y *= factors.y;
    updateModelMatrix();
}

void GameObject::draw(ShaderType kind, Camera* drawCamera, Frustum* frustum, bool cull) {
    // render takes no camera parameter, so the camera is stored first; it changes even when the
    // object is then culled.
    camera = drawCamera;
    if (cull && frustum && frustum->hasPlanes && !frustum->isBoxVisible(cullBox.min, cullBox.max))
        return;
    // Opened after the cull test, so a skipped object creates no group.
    const DebugGroup group(name);
    if (Shader* shader = render(kind))
        drawModel(shader);
}

void GameObject::drawModel(Shader* shader) {
    if (!model)
        return;
    // A kind the class does not upload for leaves the last program in use;
    // the meshes must still go through this object's program of that kind.
    glUseProgram(shader->programId);
    model->draw(shader->programId);
}

void GameObject::stepAlongPath() {
    if (pathIndex < pathPoints.size()) {
        const glm::vec3 p = pathPoints[pathIndex];
        // The difference is a world offset while translate works in the local frame, so the object
        // lands on p as long as modelMatrix carries no rotation or scale. From (1, 2, 3) to (4, 2,
        // 3) the offset is (3, 0, 0).
        translate(p - position);
        updateFog(p);
    }
}

void GameObject::update(bool) {
    stepAlongPath();
    // The index advances even beyond the last point; stepAlongPath's bound check turns those
    // steps, and an empty path, into no movement.
    ++pathIndex;
}

void GameObject::loadModel(const std::string& path) {
    model = new Model(path);
    boundingBox->extend(model->boundsMax);
    boundingBox->extend(model->boundsMin);
    // The extents changed without a transform, so the cull box has to be remade here.
    refreshCullBox();
}
