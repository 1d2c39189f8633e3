#pragma once

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

#include "objects/bounding_box.h"
#include "objects/program_omissions.h"
#include "objects/shader_type.h"

class Camera;
class DirectionalLight;
class Frustum;
class Model;
class PointLight;
class Shader;

// The program of `kind` as an object with `omissions` builds it, with the
// names of `extra` defined as well (program_omissions.h); never deleted.
Shader* buildObjectProgram(ShaderType kind, const ProgramOmissions& omissions,
                           const std::vector<std::string>& extra = {});

class GameObject;

// Gives `object` its name (a literal) and labels its programs after it and
// their kinds, "landscape: lit".
void nameObject(GameObject& object, const char* name);

// Everything a fixed step writes on an object: its placement and how far
// along its path it is. One record, so that keeping and restoring a step
// copies all of it and a field added here is never left behind.
struct ObjectStepState {
    glm::vec3 position{0.0f};
    unsigned int pathIndex = 0;
    glm::mat4 scaleMatrix{1.0f};
    glm::mat4 rotationMatrix{1.0f};
    glm::mat4 translationMatrix{1.0f};
    glm::mat4 modelMatrix{1.0f};
    // The model's extents carried through modelMatrix, in world space. Each
    // copy keeps its own, so instances drawn from one source never move each
    // other's. Before the model's extents are known it is the object's origin.
    WorldBox cullBox;
};

// Base of every drawable object: its own programs (one per ShaderType), its
// model, an accumulated model matrix, a culling box and an optional path
// that it steps along once per simulation step.
class GameObject : public ObjectStepState {
public:
    // `omissions` name the code the lit and depth passes' programs leave out
    // for this object (program_omissions.h); none gives the whole programs.
    GameObject(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
               DirectionalLight* directionalLight, const ProgramOmissions& omissions = {});
    GameObject(const GameObject&) = default;  // shares programs, model and box with the source
    GameObject& operator=(const GameObject&) = delete;
    virtual ~GameObject() = default;

    // Uploads the uniforms of `kind` and returns the program to draw with;
    // null when the kind is not a ShaderType (nothing is drawn then).
    virtual Shader* render(ShaderType kind) = 0;
    // One step along the path; the flag (end of the route reached) is unused here.
    virtual void update(bool flag);

    // Each transform post-multiplies onto modelMatrix, so it acts in the
    // object's current local frame, and refreshes cullBox from it. The shared
    // record's min/max only follow translate (by the raw offset) and the y
    // factor of scale.
    void translate(glm::vec3 offset);
    void rotate(float angleDegrees, glm::vec3 axis);
    void scale(glm::vec3 factors);

    // Stores the camera, skips the object when cull is on and its cullBox
    // lies outside the frustum, else renders and draws the model.
    void draw(ShaderType kind, Camera* camera, Frustum* frustum, bool cull);
    // Draws the model's meshes with the program of `shader`, made current first.
    void drawModel(Shader* shader);
    // Remakes cullBox from the record's model extents and modelMatrix; the
    // transforms and loadModel call it, so do others that change the extents.
    void refreshCullBox();

    // What graphics debuggers call the object: its draws' debug group and
    // its programs' labels (see nameObject).
    const char* name = "object";
    std::array<Shader*, kShaderTypeCount> shaders{};
    // What the lit and depth programs were built without, for tools that
    // build the same programs from other sources.
    ProgramOmissions programOmissions;
    unsigned int environmentCubeMap = 0;
    std::vector<glm::vec3> pathPoints;
    BoundingBox* boundingBox = nullptr;
    Camera* camera = nullptr;
    Model* model = nullptr;
    std::vector<PointLight*>* pointLights = nullptr;
    DirectionalLight* directionalLight = nullptr;

protected:
    // Imports the model and grows the box to its bounds (model coordinates).
    void loadModel(const std::string& path);
    // Moves onto the next path point, if one is left, and drifts the fog by it.
    void stepAlongPath();

private:
    void updateModelMatrix();
};
