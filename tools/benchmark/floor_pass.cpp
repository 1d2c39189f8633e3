/*
 * Draws the scene's objects with a program that only transforms positions and writes one constant
 * colour, so a frame keeps geometry work without materials or lighting. create() must have
 * succeeded before draw(), which uses its program and uniform location. draw() stores the scene
 * and the view-projection matrix in members, then hands objects to drawObject and drawInstances;
 * these build a model matrix, ask visible() and pass the survivors to drawModel. The land takes
 * its own path, filtered mesh by mesh. drawCalls restarts at zero in each draw() and goes up by
 * one per mesh drawn.
 */
#include "floor_pass.h"

#include <glad/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/config.h"
#include "camera/camera.h"
#include "camera/frustum.h"
#include "gpu/model.h"
#include "gpu/linked_program.h"
#include "objects/bounding_box.h"
#include "objects/game_object.h"
#include "objects/meshes_in_view.h"
#include "scene/instance_placement.h"
#include "scene/scene.h"
#include "lighting/fog_colour.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// The scene draws the firefly at four times its model size.
constexpr float kFireflyDrawScale = 4.0f;

const char* const kVertexSource = R"(#version 440 core
layout (location = 0) in vec3 aPos;
uniform mat4 mvp;
void main() { gl_Position = mvp * vec4(aPos, 1.0); }
)";

const char* const kFragmentSource = R"(#version 440 core
out vec4 colour;
void main() { colour = vec4(0.8, 0.7, 0.5, 1.0); }
)";

unsigned int compileStage(GLenum stage, const char* source, std::string& error) {
    const unsigned int shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("the flat program does not compile: ") + log;
    }
    return shader;
}

}  // namespace

// The error text doubles as the failure flag, so it must be empty on entry. compileStage returns a
// shader even when it did not compile, and if both stages fail the fragment stage's message
// replaces the vertex stage's.
bool FloorPass::create(std::string& error) {
    const unsigned int vertex = compileStage(GL_VERTEX_SHADER, kVertexSource, error);
    const unsigned int fragment = compileStage(GL_FRAGMENT_SHADER, kFragmentSource, error);
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion, so the stages live until the program lets go
    // of them.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!error.empty())
        return false;
    if (!isLinkedProgram(program)) {
        error = "the flat program does not link";
        return false;
    }
    mvpLocation = glGetUniformLocation(program, "mvp");
    return true;
}

void FloorPass::drawMesh(const Mesh& mesh) {
    glBindVertexArray(mesh.vao);
    // The null pointer is an offset of zero into the index buffer that the vertex array has bound.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
}

void FloorPass::drawModel(const Model* model, const glm::mat4& modelMatrix) {
    if (!model)
        return;
    const glm::mat4 mvp = viewProjection * modelMatrix;
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, glm::value_ptr(mvp));
    for (const Mesh& mesh : model->meshes)
        drawMesh(mesh);
}

// Culled as GameObject::draw culls: the model's extents carried through the
// matrix the object is drawn with.
bool FloorPass::visible(const GameObject* object, const glm::mat4& modelMatrix) const {
    // Without planes there is nothing to cull against, so the object counts as visible.
    const Frustum* frustum = scene->frustum;
    if (!frustum || !frustum->hasPlanes)
        return true;
    const WorldBox box = worldBox(modelMatrix, object->boundingBox->modelMin, object->boundingBox->modelMax);
    return frustum->isBoxVisible(box.min, box.max);
}

void FloorPass::drawObject(const GameObject* object, float extraScale) {
    if (!object)
        return;
    // The scale stands on the right, so it acts in model space and leaves the object's position
    // alone: at x = 10, with no other transform, a vertex at 0.5 scaled by 4 lands at 12.
    const glm::mat4 modelMatrix = object->modelMatrix * glm::scale(glm::mat4(1.0f), glm::vec3(extraScale));
    if (visible(object, modelMatrix))
        drawModel(object->model, modelMatrix);
}

// Each placement applied on top of the object's matrix, as during the scene's
// instanced draws.
void FloorPass::drawInstances(const GameObject* object, const std::vector<InstancePlacement>& placements) {
    if (!object)
        return;
    for (const InstancePlacement& placement : placements) {
        // Built as translation, rotations, scale, which a vertex meets in reverse. With an
        // identity object matrix, no rotations, scale 3 and translation 2, x = 1 becomes 3 and
        // then 5. Changing the order of the rotations can turn the instance differently.
        glm::mat4 modelMatrix = glm::translate(object->modelMatrix, placement.translation);
        for (const PlacementRotation& rotation : placement.rotations)
            modelMatrix = glm::rotate(modelMatrix, rotation.angleDegrees * kDegreesToRadians, rotation.axis);
        modelMatrix = glm::scale(modelMatrix, glm::vec3(placement.scale));
        if (visible(object, modelMatrix))
            drawModel(object->model, modelMatrix);
    }
}

void FloorPass::draw(Scene& drawnScene, int width, int height) {
    scene = &drawnScene;
    drawCalls = 0;
    glViewport(0, 0, width, height);
    useFogClearColour();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glUseProgram(program);

    // The quick variant must refresh the planes before the first visible() call; the other culls
    // with the planes the frustum already has, if it has any.
    const bool quick = QUICK_RENDER != 0;
    if (quick)
        drawnScene.frustum->updateFromCamera(*drawnScene.camera);
    viewProjection = drawnScene.camera->projectionMatrix() * drawnScene.camera->viewMatrix();

    // The lit pass' order, set by set.
    drawObject(drawnScene.firefly, kFireflyDrawScale);
    // The land as the lit pass draws it: never culled as a whole, but without
    // the tiles wholly outside the camera's view, in either variant.
    if (drawnScene.land && drawnScene.land->model) {
        const glm::mat4& landMatrix = drawnScene.land->modelMatrix;
        const glm::mat4 mvp = viewProjection * landMatrix;
        // Uploaded here because this path bypasses drawModel; the matrix is the same for all
        // tiles.
        glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, glm::value_ptr(mvp));
        forEachMeshInView(*drawnScene.land->model, landMatrix, *drawnScene.camera,
                          [this](const Mesh& mesh) { drawMesh(mesh); });
    }
    drawObject(drawnScene.cottage);
    drawObject(drawnScene.bridge);
    drawObject(drawnScene.viking);
    // The quick variant leaves out both axes and shields 2 and 3, and draws the skeleton before
    // the sign.
    if (quick) {
        drawObject(drawnScene.skeleton);
        drawInstances(drawnScene.shield1, shield1Placements);
        drawInstances(drawnScene.shield4, shield4Placements);
        drawObject(drawnScene.vikingSign);
    } else {
        drawObject(drawnScene.vikingSign);
        drawObject(drawnScene.skeleton);
        drawObject(drawnScene.axe);
        drawObject(drawnScene.vikingAxe);
        drawInstances(drawnScene.shield1, shield1Placements);
        drawInstances(drawnScene.shield2, shield23Placements);
        drawInstances(drawnScene.shield3, shield23Placements);
        drawInstances(drawnScene.shield4, shield4Placements);
    }
    drawInstances(drawnScene.pine, pinePlacements);
    drawInstances(drawnScene.tree, treePlacements);

    for (const GameObject* object : *drawnScene.environmentObjects)
        drawObject(object);

    // Unbound so that later buffer calls cannot alter the last mesh's vertex array.
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
}
