#include "scene/scene.h"

#include <glad/gl.h>

#include "app/config.h"
#include "camera/camera.h"
#include "camera/frustum.h"
#include "gpu/debug_group.h"
#include "gpu/gl_errors.h"
#include "gpu/shader.h"
#include "base/startup_profile.h"
#include "lighting/light.h"
#include "lighting/shadow_map.h"
#include "objects/meshes_in_view.h"

namespace {

// Where the firefly is put before its first step, and how far below it its
// light starts.
const glm::vec3 kFireflyStart{-331.83f, 104.97f, -34.81f};
constexpr float kFireflyLightDrop = 4.0f;
// The firefly is drawn at four times its model size.
constexpr float kFireflyDrawScale = 4.0f;
constexpr float kFireflyDrawScaleInverse = 0.25f;

const glm::vec3 kAxisX{1, 0, 0};
const glm::vec3 kAxisY{0, 1, 0};
const glm::vec3 kAxisZ{0, 0, 1};

}  // namespace

void printGLErrors() { checkGLErrors("Renderer:: OpenGL error: "); }

// Objects of each set besides the fireflies, one per point light.
constexpr int kFullSetObjects = 15;
constexpr int kQuickSetObjects = 13;

Scene::Scene(const BuildProgress& progress) : progress_(progress) {
    environmentObjects = new std::vector<GameObject*>();
    camera = &mainCamera;
    frustum = new Frustum();
    createLights();
    plannedObjects_ = static_cast<int>(pointLights->size()) + (QUICK_RENDER == 0 ? kFullSetObjects : kQuickSetObjects);
    if (!reportProgress())
        return;
    if (QUICK_RENDER == 0)
        buildFullSet();
    else
        buildQuickSet();
    if (!complete)
        return;
    placeObjects();
    if (QUICK_RENDER == 0)
        printGLErrors();
}

bool Scene::reportProgress() {
    if (complete && progress_)
        complete = progress_(static_cast<int>(gameObjects.size()), plannedObjects_);
    return complete;
}

void Scene::createLights() {
    const glm::vec3 direction{-0.2f, -1.0f, -0.3f};
    directionalLight = new DirectionalLight({0, 1, 3}, direction, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f),
                                            camera);
    const glm::vec3 white(0.8f);
    pointLights = new std::vector<PointLight*>{new PointLight({0, 0, 0}, direction, white, white, white, camera)};
}

template <class Object, class... Kind>
Object* Scene::add(const char* name, Kind... kind) {
    if (!complete)
        return nullptr;
    auto* object = new Object({0, 0, 0}, camera, pointLights, directionalLight, kind...);
    nameObject(*object, name);
    gameObjects.push_back(object);
    reportProgress();
    return object;
}

// One firefly per point light, each carrying its light; the last one is kept.
void Scene::createFireflies() {
    for (PointLight* pointLight : *pointLights) {
        Firefly* next = add<Firefly>("firefly");
        if (!next)
            return;
        firefly = next;
        firefly->translate(kFireflyStart);
        firefly->light = pointLight;
        pointLight->position = firefly->position - glm::vec3(0.0f, kFireflyLightDrop, 0.0f);
    }
}

void Scene::buildFullSet() {
    createFireflies();
    land = add<Land>("landscape");
    cottage = add<Cottage>("cottage");
    bridge = add<Bridge>("bridge");
    viking = add<Viking>("viking");
    vikingSign = add<VikingSign>("sign");
    skeleton = add<Skeleton>("skeleton");
    axe = add<Axe>("axe", 0);
    vikingAxe = add<Axe>("viking axe", 1);
    shield1 = add<Shield>("shield 1", 0);
    shield2 = add<Shield>("shield 2", 1);
    shield3 = add<Shield>("shield 3", 2);
    shield4 = add<Shield>("shield 4", 3);
    pine = add<Tree>("pine", 2);
    tree = add<Tree>("tree", 0);
    environmentSphere = add<Test_EnironmentMappingObject>("reflecting sphere");
    if (environmentSphere)
        environmentObjects->push_back(environmentSphere);
}

void Scene::buildQuickSet() {
    createFireflies();
    land = add<Land>("landscape");
    cottage = add<Cottage>("cottage");
    bridge = add<Bridge>("bridge");
    viking = add<Viking>("viking");
    vikingSign = add<VikingSign>("sign");
    skeleton = add<Skeleton>("skeleton");
    shield1 = add<Shield>("shield 1", 0);
    shield4 = add<Shield>("shield 4", 3);
    pine = add<Tree>("pine", 2);
    tree = add<Tree>("tree", 0);
    axe = add<Axe>("axe", 0);
    vikingAxe = add<Axe>("viking axe", 1);
    sword = add<Sword>("sword");
    if (sword)
        environmentObjects->push_back(sword);
}

// Placements of the individually placed objects. The cottage, bridge and
// skeleton records also get their old x adjustments; culling no longer reads
// those corners (it uses each object's cullBox from its full model matrix).
// Shields, pines and the tree keep the identity and are drawn per placement.
void Scene::placeObjects() {
    StartupStage stage("placement");
    land->scale({15, 15, 15});

    cottage->translate({104, -1, 65});
    cottage->rotate(-85, kAxisY);
    cottage->scale({6, 6, 6});
    cottage->boundingBox->min.x *= 1.2f;
    cottage->boundingBox->max.x *= -1.2f;

    bridge->translate({-21, 1.7f, 29.8f});
    bridge->rotate(-90, kAxisY);
    bridge->scale({8, 8, 15});
    bridge->boundingBox->min.x *= 2.0f;
    bridge->boundingBox->max.x *= -2.0f;

    viking->translate({85, 1.3f, 62});
    viking->scale({3.2f, 3.2f, 3.2f});

    vikingSign->translate({-301, 73, 65});
    vikingSign->rotate(-90, kAxisY);
    vikingSign->scale({10, 10, 10});

    skeleton->translate({-103.69f, 1, 16.19f});
    skeleton->rotate(90, kAxisX);
    skeleton->rotate(90, kAxisZ);
    skeleton->scale({2, 2, 2});
    skeleton->boundingBox->min.x *= 2.0f;

    axe->translate({30.77f, -0.5f, 20.5f});
    axe->rotate(2, kAxisZ);
    axe->scale({2, 2, 2});

    vikingAxe->translate({65, 0.88f, 57});
    vikingAxe->rotate(-24, kAxisX);
    vikingAxe->rotate(10, kAxisZ);
    vikingAxe->scale({2, 2, 2});

    if (sword) {
        sword->translate({85, 2.4f, 69});
        sword->scale({10, 8, 8});
    }
    if (environmentSphere)
        environmentSphere->translate({0, 1, 2.5f});
}

void Scene::render(ShaderType kind) {
    if (QUICK_RENDER != 0)
        renderQuick(kind);
    else
        renderFull(kind);
}

template <class Object>
void Scene::drawCopy(Object* object, ShaderType kind) {
    Object copy(*object);
    ++drawAttempts;
    copy.draw(kind, camera, frustum, true);
    noteDrawn(copy);
}

void Scene::noteDrawn(const GameObject& copy) {
    if (drawnBoxes && !(frustum && frustum->hasPlanes && !frustum->isBoxVisible(copy.cullBox.min, copy.cullBox.max)))
        drawnBoxes->push_back(copy.cullBox);
}

// The land is drawn in every pass and never culled as a whole; the depth
// pass draws its coarse shadow caster, complete, since the light sees all
// around it. The lit pass skips the ground's tiles that lie wholly outside
// the camera's view: their triangles would all be clipped anyway, but llvmpipe
// transforms and clips them on this thread first.
void Scene::drawLand(ShaderType kind) {
    Land copy(*land);
    ++drawAttempts;
    const DebugGroup group(copy.name);
    copy.camera = camera;
    if (kind == DEPTH_SHADER && copy.shadowCaster)
        copy.model = copy.shadowCaster;
    Shader* shader = copy.render(kind);
    if (!shader)
        return;
    if (drawnBoxes)
        drawnBoxes->push_back(copy.cullBox);
    if ((kind == SHADOW_SHADER || kind == LIGHT_SHADER) && copy.model && camera) {
        glUseProgram(shader->programId);
        drawMeshesInView(*copy.model, shader->programId, copy.modelMatrix, *camera);
    } else {
        copy.drawModel(shader);
    }
}

// The copy shares the firefly's box, so the draw scale is undone afterwards:
// left in place it would stretch the box four times per draw until it
// overflowed.
void Scene::drawFirefly(ShaderType kind) {
    Firefly copy(*firefly);
    copy.scale(glm::vec3(kFireflyDrawScale));
    ++drawAttempts;
    copy.draw(kind, camera, frustum, true);
    noteDrawn(copy);
    copy.scale(glm::vec3(kFireflyDrawScaleInverse));
}

template <class Object>
void Scene::drawInstances(Object* object, const std::vector<InstancePlacement>& placements, ShaderType kind) {
    Object copy(*object);
    for (const InstancePlacement& placement : placements) {
        copy.translate(placement.translation);
        for (const PlacementRotation& rotation : placement.rotations)
            copy.rotate(rotation.angleDegrees, rotation.axis);
        copy.scale(glm::vec3(placement.scale));
        ++drawAttempts;
        copy.draw(kind, camera, frustum, true);
        noteDrawn(copy);

        copy.scale(glm::vec3(placement.inverseScale));
        for (auto rotation = placement.rotations.rbegin(); rotation != placement.rotations.rend(); ++rotation)
            copy.rotate(-rotation->angleDegrees, rotation->axis);
        copy.translate(-placement.translation);
    }
}

void Scene::renderQuick(ShaderType kind) {
    drawAttempts = 0;
    // The depth pass fills the light's cube map, and a caster beside or behind
    // the camera still shadows what it sees: that pass culls by the light's
    // reach, the others by the camera's view.
    if (kind == DEPTH_SHADER)
        frustum->updateAroundPoint(pointLights->front()->position, kShadowFarPlane);
    else
        frustum->updateFromCamera(*camera);
    if (kind != DEPTH_SHADER)
        drawFirefly(kind);
    drawLand(kind);
    drawCopy(cottage, kind);
    drawCopy(bridge, kind);
    drawCopy(viking, kind);
    drawCopy(skeleton, kind);
    drawInstances(shield1, shield1Placements, kind);
    drawInstances(shield4, shield4Placements, kind);
    drawCopy(vikingSign, kind);
    drawInstances(pine, pinePlacements, kind);
    drawInstances(tree, treePlacements, kind);
    printGLErrors();
}

void Scene::renderFull(ShaderType kind) {
    drawAttempts = 0;
    drawFirefly(kind);
    drawLand(kind);
    drawCopy(cottage, kind);
    drawCopy(bridge, kind);
    drawCopy(viking, kind);
    drawCopy(vikingSign, kind);
    drawCopy(skeleton, kind);
    drawCopy(axe, kind);
    drawCopy(vikingAxe, kind);
    drawInstances(shield1, shield1Placements, kind);
    drawInstances(shield2, shield23Placements, kind);
    drawInstances(shield3, shield23Placements, kind);
    drawInstances(shield4, shield4Placements, kind);
    drawInstances(pine, pinePlacements, kind);
    drawInstances(tree, treePlacements, kind);
    printGLErrors();
}
