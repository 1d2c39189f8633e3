#pragma once

#include <functional>
#include <vector>

#include "objects/object_kinds.h"
#include "objects/shader_type.h"
#include "scene/instance_placement.h"

class Camera;
class DirectionalLight;
class Frustum;
class PointLight;

// Told how many of the scene's objects are built, out of how many, before
// the first and after each one; returns whether to go on. When it says
// stop, no further object is built and the scene stays incomplete.
using BuildProgress = std::function<bool(int built, int total)>;

// Everything the frame loop draws: the camera in use, the view frustum, the
// lights and the objects. QUICK_RENDER picks the object set when the scene
// is built and the matching pass when it is drawn.
class Scene {
public:
    explicit Scene(const BuildProgress& progress = {});
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Draws the quick set, culled against a frustum fresh from `camera`; the
    // depth pass culls against the shadow-casting light's reach instead.
    void renderQuick(ShaderType kind);
    // Draws the full set, culled against the scene's frustum as it stands:
    // only the quick pass refreshes it, so in the full variant nothing is culled.
    void renderFull(ShaderType kind);
    // The pass that QUICK_RENDER selects.
    void render(ShaderType kind);

    // Draws a transient copy of `object` once per placement, undoing each
    // placement after its draw.
    template <class Object>
    void drawInstances(Object* object, const std::vector<InstancePlacement>& placements, ShaderType kind);

    Camera* camera = nullptr;
    Frustum* frustum = nullptr;
    DirectionalLight* directionalLight = nullptr;
    std::vector<PointLight*>* pointLights = nullptr;
    std::vector<GameObject*> gameObjects;
    std::vector<GameObject*>* environmentObjects = nullptr;

    Land* land = nullptr;
    Cottage* cottage = nullptr;
    Bridge* bridge = nullptr;
    Firefly* firefly = nullptr;
    Viking* viking = nullptr;
    VikingSign* vikingSign = nullptr;
    Skeleton* skeleton = nullptr;
    Axe* axe = nullptr;
    Axe* vikingAxe = nullptr;
    Shield* shield1 = nullptr;
    Shield* shield2 = nullptr;
    Shield* shield3 = nullptr;
    Shield* shield4 = nullptr;
    Tree* pine = nullptr;
    Tree* tree = nullptr;
    Sword* sword = nullptr;
    Test_EnironmentMappingObject* environmentSphere = nullptr;

    // False when the progress callback stopped the construction: the scene
    // then holds only the objects built so far, unplaced, and is not drawn.
    bool complete = true;

    // Draw attempts of the last pass (culled or not), for tests and benchmarks.
    unsigned int drawAttempts = 0;
    // When set, each pass appends the world box of every object it draws
    // (not culled), instances one by one, for a view of the boxes.
    std::vector<WorldBox>* drawnBoxes = nullptr;

private:
    void createLights();
    // Tells the progress callback where construction stands; false to stop.
    bool reportProgress();
    void createFireflies();
    void buildFullSet();
    void buildQuickSet();
    void placeObjects();

    // Constructs an object at the origin with the scene's camera and lights,
    // gives it its name and appends it to gameObjects.
    template <class Object, class... Kind>
    Object* add(const char* name, Kind... kind);

    BuildProgress progress_;
    int plannedObjects_ = 0;

    template <class Object>
    void drawCopy(Object* object, ShaderType kind);
    void noteDrawn(const GameObject& copy);
    void drawLand(ShaderType kind);
    void drawFirefly(ShaderType kind);
};

// Drains the OpenGL error queue, one "Renderer:: OpenGL error: " line per error.
void printGLErrors();
