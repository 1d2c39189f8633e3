// The village as the demo builds it, driven step by step without a clock.
// Runs in the run directory, with the real shaders and generated models.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/config.h"
#include "frame/scene_driver.h"
#include "camera/camera.h"
#include "camera/frustum.h"
#include "camera/route_file.h"
#include "draw_recorder.h"
#include "gl_probes.h"
#include "gl_test.h"
#include "gpu/model.h"
#include "gpu/shader.h"
#include "lighting/light.h"
#include "lighting/shadow_map.h"
#include "objects/fog_drift.h"
#include "objects/object_kinds.h"
#include "scene/environment_capture.h"
#include "scene/scene.h"
#include "test_support.h"

namespace {

class SceneTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        resetProcessState();
    }
    void TearDown() override { resetProcessState(); }

    // Builds the scene quietly (model import and texture reports are long).
    static Scene* buildScene() {
        testing::internal::CaptureStdout();
        auto* scene = new Scene();
        testing::internal::GetCapturedStdout();
        return scene;
    }
};

void expectObjects(const Scene& scene, const std::vector<const GameObject*>& expected) {
    ASSERT_EQ(scene.gameObjects.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(expected[i], nullptr) << "object " << i;
        EXPECT_EQ(scene.gameObjects[i], expected[i]) << "object " << i;
    }
}

bool isFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(SceneTest, FullSetHoldsSixteenObjectsPlacedAndDrawnInThirtySevenAttempts) {
    QUICK_RENDER = 0;
    Scene* scene = buildScene();

    expectObjects(*scene, {scene->firefly, scene->land, scene->cottage, scene->bridge, scene->viking,
                           scene->vikingSign, scene->skeleton, scene->axe, scene->vikingAxe, scene->shield1,
                           scene->shield2, scene->shield3, scene->shield4, scene->pine, scene->tree,
                           scene->environmentSphere});
    EXPECT_EQ(scene->sword, nullptr);
    ASSERT_EQ(scene->environmentObjects->size(), 1u);
    EXPECT_EQ(scene->environmentObjects->front(), scene->environmentSphere);
    EXPECT_EQ(scene->camera, &mainCamera);
    EXPECT_FALSE(scene->frustum->hasPlanes);
    EXPECT_TRUE(scene->pine->isPine);
    EXPECT_FALSE(scene->tree->isPine);

    // The cottage: at (104, -1, 65), turned -85 degrees about y, scaled by 6.
    const glm::mat4 expectedCottage = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), {104, -1, 65}), -85 * 0.017453292f, {0, 1, 0}), glm::vec3(6));
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(scene->cottage->modelMatrix[column][row], expectedCottage[column][row], 1e-5f);
    EXPECT_NEAR(scene->cottage->position.x, 104, 1e-4);
    EXPECT_NEAR(scene->cottage->position.y, -1, 1e-4);
    EXPECT_NEAR(scene->cottage->position.z, 65, 1e-4);

    // The bridge's box: moved by the placement, max.y times 8, then min.x
    // doubled and max.x times -2.
    const Model& bridgeModel = *scene->bridge->model;
    EXPECT_FLOAT_EQ(scene->bridge->boundingBox->min.x, (bridgeModel.boundsMin.x + -21.0f) * 2.0f);
    EXPECT_FLOAT_EQ(scene->bridge->boundingBox->max.x, (bridgeModel.boundsMax.x + -21.0f) * -2.0f);
    EXPECT_FLOAT_EQ(scene->bridge->boundingBox->max.y, (bridgeModel.boundsMax.y + 1.7f) * 8.0f);
    EXPECT_FLOAT_EQ(scene->bridge->boundingBox->min.z, bridgeModel.boundsMin.z + 29.8f);

    // The land's box keeps its x and z extent; only max.y is scaled.
    const Model& landModel = *scene->land->model;
    EXPECT_EQ(scene->land->boundingBox->min, landModel.boundsMin);
    EXPECT_FLOAT_EQ(scene->land->boundingBox->max.x, landModel.boundsMax.x);
    EXPECT_FLOAT_EQ(scene->land->boundingBox->max.y, landModel.boundsMax.y * 15.0f);

    for (ShaderType kind : {DEPTH_SHADER, SHADOW_SHADER, BASIC_SHADER}) {
        scene->renderFull(kind);
        EXPECT_EQ(scene->drawAttempts, 37u) << shaderTypeName(kind);
    }
    EXPECT_TRUE(drainGLErrors().empty());
}

size_t triangles(const Model& model) {
    size_t count = 0;
    for (const Mesh& mesh : model.meshes)
        count += mesh.indices.size() / 3;
    return count;
}

// The depth pass draws the land's coarse shadow caster in place of the full
// ground, and every other object as the lit pass does.
TEST_F(SceneTest, TheDepthPassDrawsTheLandsCoarseCaster) {
    QUICK_RENDER = 0;
    Scene* scene = buildScene();
    ASSERT_NE(scene->land->shadowCaster, nullptr);
    ASSERT_NE(scene->land->shadowCaster, scene->land->model);
    const size_t ground = triangles(*scene->land->model), caster = triangles(*scene->land->shadowCaster);
    EXPECT_LT(caster * 10, ground);

    // Looking down on all of the land, the lit pass draws all of its tiles.
    CubeMapCamera above({-160, 600, 40});
    above.setFace(3);
    above.farPlane = 2000;
    scene->camera = &above;
    // Shrunk into every face's view, each triangle goes to all six faces.
    shadowTransforms.assign(6, glm::scale(glm::mat4(1.0f), glm::vec3(1e-4f)));
    const GLuint lit = primitivesGeneratedBy([&] { scene->renderFull(SHADOW_SHADER); });
    const GLuint depth = primitivesGeneratedBy([&] { scene->renderFull(DEPTH_SHADER); });
    EXPECT_EQ(depth, 6 * (lit - ground + caster));
    scene->camera = &mainCamera;
    EXPECT_TRUE(drainGLErrors().empty());
}

enum class ClipSide { SomeVertexInside, AllBeyondOnePlane, Straddling };

// Where a mesh lies against the clip volume of `clipFromModel`, judged by its
// vertices alone.
ClipSide clipSide(const Mesh& mesh, const glm::mat4& clipFromModel) {
    bool allBeyond[6] = {true, true, true, true, true, true};
    for (const Vertex& vertex : mesh.vertices) {
        const glm::vec4 p = clipFromModel * glm::vec4(vertex.position, 1.0f);
        const bool beyond[6] = {p.x > p.w, p.x < -p.w, p.y > p.w, p.y < -p.w, p.z > p.w, p.z < -p.w};
        bool inside = true;
        for (int plane = 0; plane < 6; ++plane) {
            inside = inside && !beyond[plane];
            allBeyond[plane] = allBeyond[plane] && beyond[plane];
        }
        if (inside)
            return ClipSide::SomeVertexInside;
    }
    for (bool beyond : allBeyond)
        if (beyond)
            return ClipSide::AllBeyondOnePlane;
    return ClipSide::Straddling;
}

// The lit pass draws every ground tile the camera may see and none that lies
// wholly outside its view; the depth pass draws the whole coarse caster,
// wherever the camera looks.
TEST_F(SceneTest, TheLitPassSkipsGroundTilesOutOfViewAndTheDepthPassDrawsAll) {
    struct ViewCase {
        const char* name;
        glm::vec3 position;
        int face;
        bool someInside, someOutside;
    };
    const ViewCase cases[] = {
        {"down on the whole land", {-160, 600, 40}, 3, true, false},
        {"up into the sky", {0, 400, 0}, 2, false, true},
        {"east along the valley", {-100, 20, 40}, 0, true, true},
        {"north from the village", {50, 10, 100}, 5, true, true},
    };
    for (int quick : {0, 1}) {
        resetProcessState();
        QUICK_RENDER = quick;
        Scene* scene = buildScene();
        const std::vector<Mesh>& ground = scene->land->model->meshes;
        ASSERT_GT(ground.size(), 16u);
        for (const ViewCase& c : cases) {
            SCOPED_TRACE(std::string(quick ? "quick, " : "full, ") + c.name);
            CubeMapCamera view(c.position);
            view.setFace(c.face);
            view.farPlane = 2000;
            scene->camera = &view;
            std::map<GLuint, int> drawn;
            {
                DrawRecorder recorder;
                scene->render(SHADOW_SHADER);
                for (const RecordedDraw& draw : recorder.draws())
                    ++drawn[draw.vertexArray];
            }
            const glm::mat4 clipFromModel = view.projectionMatrix() * view.viewMatrix() * scene->land->modelMatrix;
            size_t inside = 0, outside = 0;
            for (size_t tile = 0; tile < ground.size(); ++tile) {
                const int times = drawn.count(ground[tile].vao) ? drawn[ground[tile].vao] : 0;
                EXPECT_LE(times, 1) << "tile " << tile;
                switch (clipSide(ground[tile], clipFromModel)) {
                case ClipSide::SomeVertexInside:
                    ++inside;
                    EXPECT_EQ(times, 1) << "tile " << tile << " is in view";
                    break;
                case ClipSide::AllBeyondOnePlane:
                    ++outside;
                    EXPECT_EQ(times, 0) << "tile " << tile << " is out of view";
                    break;
                case ClipSide::Straddling:
                    break;
                }
            }
            EXPECT_EQ(inside > 0, c.someInside);
            EXPECT_EQ(outside > 0, c.someOutside);

            DrawRecorder recorder;
            scene->render(DEPTH_SHADER);
            std::map<GLuint, int> cast;
            for (const RecordedDraw& draw : recorder.draws())
                ++cast[draw.vertexArray];
            for (const Mesh& mesh : scene->land->shadowCaster->meshes)
                EXPECT_EQ(cast[mesh.vao], 1);
        }
        scene->camera = &mainCamera;
    }
    EXPECT_TRUE(drainGLErrors().empty());
}

TEST_F(SceneTest, QuickSetHoldsFourteenObjectsAndNeverDrawsTheAxes) {
    QUICK_RENDER = 1;
    Scene* scene = buildScene();

    expectObjects(*scene, {scene->firefly, scene->land, scene->cottage, scene->bridge, scene->viking,
                           scene->vikingSign, scene->skeleton, scene->shield1, scene->shield4, scene->pine,
                           scene->tree, scene->axe, scene->vikingAxe, scene->sword});
    EXPECT_EQ(scene->shield2, nullptr);
    EXPECT_EQ(scene->shield3, nullptr);
    EXPECT_EQ(scene->environmentSphere, nullptr);
    ASSERT_EQ(scene->environmentObjects->size(), 1u);
    EXPECT_EQ(scene->environmentObjects->front(), scene->sword);

    // The quick pass sets the frustum from the camera; the attempts exclude
    // the axes and, in the depth pass, the firefly.
    mainCamera.position = {-17.18f, 22.3f, 91.93f};
    mainCamera.front = {0.019f, -0.117f, -0.99f};
    const struct {
        ShaderType kind;
        unsigned attempts;
    } passes[] = {{DEPTH_SHADER, 32}, {SHADOW_SHADER, 33}, {BASIC_SHADER, 33}};
    for (const auto& pass : passes) {
        scene->renderQuick(pass.kind);
        EXPECT_EQ(scene->drawAttempts, pass.attempts) << shaderTypeName(pass.kind);
        EXPECT_TRUE(scene->frustum->hasPlanes);
    }
    EXPECT_TRUE(drainGLErrors().empty());
}

// Each pass draws its objects in a fixed order (the instances of one object
// one after another): read back from the meshes the driver was given.
struct NamedModel {
    const char* name;
    const Model* model;
};

std::vector<std::string> drawnObjectNames(const std::vector<RecordedDraw>& draws,
                                          const std::vector<NamedModel>& objects) {
    std::map<GLuint, const char*> owner;
    for (const NamedModel& named : objects)
        for (const Mesh& mesh : named.model->meshes)
            owner[mesh.vao] = named.name;
    std::vector<std::string> order;
    for (const RecordedDraw& draw : draws) {
        const auto found = owner.find(draw.vertexArray);
        const std::string name = found == owner.end() ? "another vertex array" : found->second;
        if (order.empty() || order.back() != name)
            order.push_back(name);
    }
    return order;
}

TEST_F(SceneTest, EachPassDrawsTheObjectsInItsOrder) {
    struct PassCase {
        int quick;
        ShaderType kind;
        std::vector<std::string> order;
    };
    const std::vector<std::string> fullOrder = {"firefly", "land", "cottage", "bridge", "viking", "vikingSign",
                                                "skeleton", "axe", "vikingAxe", "shield1", "shield2", "shield3",
                                                "shield4", "pine", "tree"};
    const std::vector<std::string> quickOrder = {"land", "cottage", "bridge", "viking", "skeleton",
                                                 "shield1", "shield4", "vikingSign", "pine", "tree"};
    std::vector<std::string> quickOrderWithFirefly = quickOrder;
    quickOrderWithFirefly.insert(quickOrderWithFirefly.begin(), "firefly");
    const PassCase cases[] = {
        {0, DEPTH_SHADER, fullOrder},
        {0, SHADOW_SHADER, fullOrder},
        {1, DEPTH_SHADER, quickOrder},  // the firefly casts no shadow of its own light
        {1, SHADOW_SHADER, quickOrderWithFirefly},
    };
    for (int quick : {0, 1}) {
        resetProcessState();
        QUICK_RENDER = quick;
        Scene* scene = buildScene();
        std::vector<NamedModel> objects;
        const std::pair<const char*, const GameObject*> named[] = {
            {"firefly", scene->firefly}, {"land", scene->land}, {"cottage", scene->cottage},
            {"bridge", scene->bridge}, {"viking", scene->viking}, {"vikingSign", scene->vikingSign},
            {"skeleton", scene->skeleton}, {"axe", scene->axe}, {"vikingAxe", scene->vikingAxe},
            {"shield1", scene->shield1}, {"shield4", scene->shield4}, {"pine", scene->pine}, {"tree", scene->tree},
            {"shield2", scene->shield2}, {"shield3", scene->shield3}};
        for (const auto& [name, object] : named)
            if (object)
                objects.push_back({name, object->model});
        // The depth pass draws the land's coarse shadow caster in its place.
        objects.push_back({"land", scene->land->shadowCaster});
        // A wide camera high above the village looks down on all of it, so
        // the culling of the quick pass leaves every object drawn.
        CubeMapCamera above({-100, 400, 20});
        above.setFace(3);  // straight down
        above.farPlane = 2000;
        scene->camera = &above;
        for (const PassCase& c : cases) {
            if (c.quick != quick)
                continue;
            DrawRecorder recorder;
            scene->render(c.kind);
            EXPECT_EQ(drawnObjectNames(recorder.draws(), objects), c.order)
                << (quick ? "quick " : "full ") << shaderTypeName(c.kind);
        }
        scene->camera = &mainCamera;
    }
    drainGLErrors();
}

// Each firefly draw scales a copy that shares the firefly's box; the box must
// come back unchanged however many frames are drawn.
TEST_F(SceneTest, FireflyBoxStaysUnchangedOverThousandsOfDraws) {
    QUICK_RENDER = 1;
    Scene* scene = buildScene();
    // Looking straight up from high above the village, the quick pass culls
    // all but the land and the firefly.
    mainCamera.position = {0, 400, 0};
    mainCamera.front = {0, 1, 0.001f};
    const BoundingBox before = *scene->firefly->boundingBox;
    for (int frame = 0; frame < 2000; ++frame)
        scene->renderQuick(BASIC_SHADER);
    EXPECT_TRUE(isFinite(scene->firefly->boundingBox->max));
    EXPECT_EQ(scene->firefly->boundingBox->min, before.min);
    EXPECT_EQ(scene->firefly->boundingBox->max, before.max);
}

TEST_F(SceneTest, FireflyCarriesTheLightFromItsStart) {
    SceneDriver driver;
    testing::internal::CaptureStdout();
    driver.prepareCameraPaths();
    driver.buildScene();
    const std::string output = testing::internal::GetCapturedStdout();
    // The camera's two paths come first, then the firefly's during the build.
    const auto position = output.find("interpList: 3696\n");
    const auto direction = output.find("interpList: 3528\n");
    const auto firefly = output.find("interpList: 2940\n");
    ASSERT_NE(firefly, std::string::npos);
    EXPECT_LT(position, direction);
    EXPECT_LT(direction, firefly);

    const Firefly& fly = *driver.scene->firefly;
    const glm::vec3& light = driver.scene->pointLights->front()->position;
    EXPECT_EQ(fly.light, driver.scene->pointLights->front());
    EXPECT_NEAR(fly.position.x, -331.83f, 1e-4);
    EXPECT_NEAR(light.x, -331.83f, 1e-4);
    EXPECT_NEAR(light.y, 100.97f, 1e-4);
    EXPECT_NEAR(light.z, -34.81f, 1e-4);

    driver.fixedStep();
    EXPECT_NEAR(light.x, -328.83f, 1e-4);
    EXPECT_NEAR(light.y, 104.97f, 1e-4);
    EXPECT_NEAR(light.z, -34.81f, 1e-4);
    EXPECT_EQ(light, fly.position);  // on the firefly, not below it
    EXPECT_EQ(mainCamera.position, mainCamera.positionKeys[1]);
}

// A recorded route replaces the built-in one: each fixed step takes the next
// pose exactly as written, and the fade starts in the step taking the last.
TEST_F(SceneTest, RecordedRouteIsFlownPoseByPoseAndFadesAtItsEnd) {
    const std::vector<RoutePose> route = {
        {{85.13f, 6.57f, 84.27f}, {0, 0, -1}},  // the built-in end point: no end here
        {{1.0f / 3.0f, 10.1f, -7.7f}, {0.70710677f, -0.70710677f, 1e-8f}},
        {{2, 3, 4}, {-4.37113883e-08f, 0.25f, 1}},
    };
    SceneDriver driver;
    testing::internal::CaptureStdout();
    driver.prepareCameraPaths(route);
    driver.buildScene();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.find("interpList: 3696\n"), std::string::npos) << "the built-in route was interpolated";

    for (std::size_t step = 1; step <= route.size() + 2; ++step) {
        driver.fixedStep();
        const RoutePose& pose = route[std::min(step, route.size()) - 1];
        EXPECT_EQ(std::memcmp(&mainCamera.position, &pose.position, sizeof pose.position), 0) << "step " << step;
        EXPECT_EQ(std::memcmp(&mainCamera.front, &pose.direction, sizeof pose.direction), 0) << "step " << step;
        EXPECT_EQ(endReached, step >= route.size()) << "step " << step;
        // The firefly thickens the fog by 0.001 a step from the end on.
        const std::size_t fadingSteps = step >= route.size() ? step - route.size() + 1 : 0;
        EXPECT_NEAR(fogDensity, 0.015f + 0.001f * fadingSteps, 1e-6) << "step " << step;
    }
}

// The end point latches in fixed step 3571, the fog follows the firefly's
// timeline until then and thickens by 0.001 per step afterwards.
TEST_F(SceneTest, FlightEndsInStep3571AndTheFogFollowsTheFirefly) {
    SceneDriver driver;
    testing::internal::CaptureStdout();
    driver.prepareCameraPaths();
    driver.buildScene();
    testing::internal::GetCapturedStdout();

    std::vector<float> density;  // after each step
    for (int step = 1; step <= 3571; ++step) {
        driver.fixedStep();
        density.push_back(fogDensity);
        if (step < 3571) {
            ASSERT_FALSE(endReached) << "step " << step;
        }
    }
    EXPECT_TRUE(endReached);
    EXPECT_EQ(mainCamera.position, glm::vec3(85.13f, 6.57f, 84.27f));

    // Path point i is taken in step i + 1.
    for (int point = 0; point < 1091; ++point)
        ASSERT_EQ(density[point], 0.015f) << "path point " << point;
    EXPECT_LT(density[1091], 0.015f);
    EXPECT_GT(density[1355], 0.0055f);
    EXPECT_NEAR(density[1356], 0.0054f, 1e-6);
    EXPECT_NEAR(density[2939], 0.0054f, 1e-6);  // the firefly's last path point
    EXPECT_NEAR(density[3569], 0.0054f, 1e-6);
    EXPECT_NEAR(density[3570], 0.0064f, 1e-6);  // the first fading step

    driver.fixedStep();
    EXPECT_NEAR(fogDensity, 0.0074f, 1e-6);
}

TEST_F(SceneTest, ReflectionIsCapturedAtTheObjectAndEmptyDirectionsStayGrey) {
    struct CaptureCase {
        int quick;
        glm::vec3 point;
    };
    for (const CaptureCase& c : {CaptureCase{0, {0, 1, 2.5f}}, CaptureCase{1, {85, 2.4f, 69}}}) {
        QUICK_RENDER = c.quick;
        Scene* scene = buildScene();
        testing::internal::CaptureStdout();
        const std::vector<EnvironmentCapture> captures = captureEnvironmentMaps(*scene);
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("GL_FRAMEBUFFER"), std::string::npos);

        ASSERT_EQ(captures.size(), 1u);
        EXPECT_EQ(captures[0].position, c.point);
        EXPECT_EQ(captures[0].size, 256);
        EXPECT_EQ(scene->camera, &mainCamera);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], WINDOW_WIDTH);
        EXPECT_EQ(viewport[3], WINDOW_HEIGHT);
        GLint framebuffer = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        EXPECT_EQ(framebuffer, 0);

        // Straight up (+Y face) there is only the night sky: the clear grey.
        std::vector<unsigned char> face(256 * 256 * 4);
        glBindTexture(GL_TEXTURE_CUBE_MAP, captures[0].cubeMap);
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
        const size_t centre = (128 * 256 + 128) * 4;
        EXPECT_NEAR(face[centre], 128, 1) << "quick " << c.quick;
        EXPECT_NEAR(face[centre + 1], 128, 1);
        EXPECT_NEAR(face[centre + 2], 128, 1);
        EXPECT_TRUE(drainGLErrors().empty());
    }
}

// The reflecting object is drawn with the cube map of its capture on unit 5
// and its environment program, with face culling on for its draw only.
TEST_F(SceneTest, EnvironmentObjectsDrawWithTheirCaptureAndCullingAroundThem) {
    QUICK_RENDER = 0;
    Scene* scene = buildScene();
    testing::internal::CaptureStdout();
    std::vector<EnvironmentCapture> captures = captureEnvironmentMaps(*scene);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(captures.size(), 1u);

    // A cube map of its own in the capture, and the captured one left bound
    // on unit 5: the draw must bind what it is handed.
    const GLuint captured = captures[0].cubeMap;
    GLuint handed = 0;
    glGenTextures(1, &handed);
    glBindTexture(GL_TEXTURE_CUBE_MAP, handed);
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_CUBE_MAP, captured);
    glActiveTexture(GL_TEXTURE0);
    captures[0].cubeMap = handed;
    glDisable(GL_CULL_FACE);

    const GameObject* sphere = scene->environmentSphere;
    std::set<GLuint> sphereArrays;
    for (const Mesh& mesh : sphere->model->meshes)
        sphereArrays.insert(mesh.vao);
    DrawRecorder recorder;
    drawEnvironmentObjects(*scene, captures);

    EXPECT_EQ(sphere->environmentCubeMap, handed);
    ASSERT_EQ(recorder.draws().size(), sphereArrays.size());
    for (const RecordedDraw& draw : recorder.draws()) {
        EXPECT_EQ(sphereArrays.count(draw.vertexArray), 1u);
        EXPECT_EQ(draw.program, sphere->shaders[ENVIRONMENT_SHADER]->programId);
        EXPECT_EQ(draw.cubeMapOnUnit5, handed);
        EXPECT_TRUE(draw.cullFace);
    }
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(drainGLErrors().empty());
}

std::vector<float> shadowDepths(const ShadowMap& shadowMap) {
    std::vector<float> depths(6 * shadowMap.width * shadowMap.height);
    glBindTexture(GL_TEXTURE_CUBE_MAP, shadowMap.depthCubeMap);
    for (int face = 0; face < 6; ++face)
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                      depths.data() + face * shadowMap.width * shadowMap.height);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return depths;
}

// The shadow map holds what the light sees, so where the camera looks must
// not change it: casters beside or behind the camera still shadow the view.
TEST_F(SceneTest, QuickDepthPassWritesCastersOutsideTheCamerasView) {
    QUICK_RENDER = 1;
    SceneDriver driver;
    testing::internal::CaptureStdout();
    driver.buildScene();
    testing::internal::GetCapturedStdout();
    // The light beside the viking, the cottage and the shields.
    driver.scene->pointLights->front()->position = {80, 6, 60};

    const struct {
        const char* name;
        glm::vec3 position, front;
    } views[] = {
        {"over the village towards the light", {60, 12, 95}, {0.3f, -0.2f, -1}},
        {"up into the empty sky", {80, 6, 60}, {0, 1, 0.001f}},
        {"away from the village", {-300, 10, -100}, {-1, 0, 0}},
    };
    std::vector<float> first;
    for (const auto& view : views) {
        SCOPED_TRACE(view.name);
        mainCamera.position = view.position;
        mainCamera.front = view.front;
        driver.renderPasses();
        const std::vector<float> depths = shadowDepths(*driver.shadowMap);
        if (first.empty()) {
            first = depths;
            // Casters close by: some depths well short of the far plane.
            EXPECT_LT(*std::min_element(first.begin(), first.end()), 0.1f);
            continue;
        }
        EXPECT_TRUE(depths == first) << "the shadow map changed with the camera's view";
    }
    EXPECT_TRUE(drainGLErrors().empty());
}

TEST(FramebufferStatus, OnlyTheThreeNamedStatusesPrintALine) {
    const struct {
        GLenum status;
        const char* line;
    } cases[] = {
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT\n"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT\n"},
        {GL_FRAMEBUFFER_UNSUPPORTED, "GL_FRAMEBUFFER_UNSUPPORTED\n"},
        {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, ""},
        {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, ""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        reportFramebufferStatus(c.status);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
}

// Mesa keeps one pending error at a time, so one error shows the line format
// and that the queue is left empty.
TEST_F(SceneTest, PrintGLErrorsWritesThePendingErrorAndDrainsTheQueue) {
    glBindTexture(GL_TEXTURE_2D, 0xFFFFFF);  // not a generated name: GL_INVALID_OPERATION, 1282
    testing::internal::CaptureStderr();
    printGLErrors();
    printGLErrors();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Renderer:: OpenGL error: 1282\n");
}

}  // namespace
