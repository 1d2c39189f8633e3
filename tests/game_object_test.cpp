// GameObject's transforms, its shared culling box, path steps and culled draws.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "camera/camera.h"
#include "camera/frustum.h"
#include "fixture_lights.h"
#include "fixture_run_directory.h"
#include "gl_probes.h"
#include "gl_test.h"
#include "gpu/shader.h"
#include "objects/bounding_box.h"
#include "objects/fog_drift.h"
#include "objects/game_object.h"
#include "objects/object_kinds.h"
#include "test_support.h"

namespace {

// For values that went through a rotation or a float product; untouched values are compared
// exactly.
void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// An empty box has its corners inverted, so growing it by plain minimum and maximum would leave a
// trace of them. The first point has to replace them outright.
TEST(BoundingBoxTest, ExtendTurnsAnEmptyBoxIntoThePointThenGrowsComponentWise) {
    BoundingBox box;
    EXPECT_TRUE(box.isEmpty());
    box.extend({2, -3, 4});
    for (const glm::vec3& corner : {box.min, box.max, box.modelMin, box.modelMax})
        EXPECT_EQ(corner, glm::vec3(2, -3, 4));
    EXPECT_FALSE(box.isEmpty());

    // x lowers the minimum, y raises the maximum, and z = 4 lies on both and changes neither. The
    // model's extents grow in step, since no transform has been applied.
    box.extend({-1, 5, 4});
    EXPECT_EQ(box.min, glm::vec3(-1, -3, 4));
    EXPECT_EQ(box.max, glm::vec3(2, 5, 4));
    EXPECT_EQ(box.modelMin, box.min);
    EXPECT_EQ(box.modelMax, box.max);
}

// A GameObject whose render only hands back its program, counting the calls.
class Probe : public GameObject {
public:
    using GameObject::GameObject;
    // Issues no GL draw, so the counter tells just whether GameObject::draw got past culling.
    Shader* render(ShaderType kind) override {
        ++renders;
        return shaders[kind];
    }
    int renders = 0;
};

class GameObjectTest : public GLTest {
protected:
    void SetUp() override {
        // The base class prepares GL first, because the objects made in the tests build programs.
        GLTest::SetUp();
        resetProcessState();
        camera.setFace(0);
    }
    void TearDown() override { resetProcessState(); }

    // A probe at `position` whose box is the unit cube (0, 0, 0)-(1, 1, 1), or empty.
    std::unique_ptr<Probe> probe(glm::vec3 position = {0, 0, 0}, bool withBox = true) {
        // Output is captured around construction because a program that fails to build would
        // report itself there, and the test should stop trusting the object at that point.
        testing::internal::CaptureStdout();
        auto object = std::make_unique<Probe>(position, &camera, &lights.points, &lights.directional);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // the fixture programs all build
        if (withBox) {
            // The first point replaces the empty corners and the second stretches the box to the
            // unit cube.
            object->boundingBox->extend({1, 1, 1});
            object->boundingBox->extend({0, 0, 0});
            // Extending the box does not touch the object's own cullBox, so it has to be
            // recomputed before a test reads it.
            object->refreshCullBox();
        }
        return object;
    }

    // Members are built in this order and before SetUp. The objects keep pointers to the lights
    // and the camera, which the fixture owns and which outlive each test's local objects.
    FixtureRunDirectory run;
    FixtureLights lights;
    CubeMapCamera camera{{0, 0, 0}};
};

TEST_F(GameObjectTest, ConstructionTranslatesTheMatrixAndLeavesTheBoxEmpty) {
    auto object = probe({3, 4, 5}, false);
    EXPECT_EQ(object->modelMatrix, glm::translate(glm::mat4(1.0f), {3, 4, 5}));
    EXPECT_EQ(object->position, glm::vec3(3, 4, 5));
    // A minimum above the maximum is the mark of an empty box. The translation by (3, 4, 5) must
    // not shift it, or it would no longer be recognised.
    EXPECT_EQ(object->boundingBox->min, glm::vec3(1, 1, 1));
    EXPECT_EQ(object->boundingBox->max, glm::vec3(-1, -1, -1));
    for (int kind = 0; kind < kShaderTypeCount; ++kind) {
        // Stops the test here, as the next line dereferences the pointer.
        ASSERT_NE(object->shaders[kind], nullptr);
        EXPECT_NE(object->shaders[kind]->programId, 0u);
    }
    EXPECT_NE(object->boundingBox->program, 0u);
    EXPECT_EQ(object->environmentCubeMap, 0u);
    EXPECT_EQ(object->model, nullptr);
}

// One transform and the state expected after it. The box fields describe the shared bounding box,
// which follows simpler rules than the matrix, and the cull fields the object's own box used for
// culling.
struct TransformCase {
    const char* name;
    bool withBox;
    std::function<void(GameObject&)> apply;
    glm::vec3 position;
    glm::mat4 modelMatrix;
    glm::vec3 boxMin, boxMax;
    glm::vec3 cullMin, cullMax;  // the model's extents through the whole model matrix
};

// The two boxes part ways as soon as an object is turned or scaled. The shared box adds
// translations along the world axes, ignores rotation and stretches just its top, while the cull
// box encloses the model's extents taken through the whole matrix.
TEST_F(GameObjectTest, TransformsActInTheLocalFrameWhileTheBoxMovesInWorldUnits) {
    const glm::mat4 identity(1.0f);
    // 0.017453292 converts degrees to radians.
    const glm::mat4 turned = glm::rotate(identity, 90 * 0.017453292f, glm::vec3(0, 1, 0));
    const TransformCase cases[] = {
        {"translate", true, [](GameObject& o) { o.translate({5, 0, 0}); }, {5, 0, 0},
         glm::translate(identity, {5, 0, 0}), {5, 0, 0}, {6, 1, 1}, {5, 0, 0}, {6, 1, 1}},
        {"rotate then translate", true,
         [](GameObject& o) {
             // The turn sends local x to world -z, so the following step of (1, 0, 0) lands at (0,
             // 0, -1). The shared box still moves to x 1 to 2. The turned cube spans z -1 to 0 and
             // the step takes the cull box to z -2 to -1.
             o.rotate(90.0f, {0, 1, 0});
             o.translate({1, 0, 0});
         },
         {0, 0, -1}, glm::translate(turned, {1, 0, 0}), {1, 0, 0}, {2, 1, 1}, {0, 0, -2}, {1, 1, -1}},
        {"rotation about an unnormalised axis", true, [](GameObject& o) { o.rotate(90.0f, {0, 5, 0}); },
         {0, 0, 0}, turned, {0, 0, 0}, {1, 1, 1}, {0, 0, -1}, {1, 1, 0}},
        {"scale stretches only the box's top", true, [](GameObject& o) { o.scale({2, 3, 4}); }, {0, 0, 0},
         glm::scale(identity, {2, 3, 4}), {0, 0, 0}, {1, 3, 1}, {0, 0, 0}, {2, 3, 4}},
        {"empty box ignores translate and scale", false,
         [](GameObject& o) {
             // The shared box keeps its inverted corners, and the cull box shrinks to the
             // placement point (5, 6, 7) instead of turning the inversion into a volume.
             o.translate({5, 6, 7});
             o.scale({2, 3, 4});
         },
         {5, 6, 7}, glm::scale(glm::translate(identity, {5, 6, 7}), {2, 3, 4}), {1, 1, 1}, {-1, -1, -1},
         {5, 6, 7}, {5, 6, 7}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new object, because transforms accumulate in the matrix and in the box.
        auto object = probe({0, 0, 0}, c.withBox);
        c.apply(*object);
        expectVecNear(object->position, c.position);
        // glm matrices are indexed by column first.
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                EXPECT_NEAR(object->modelMatrix[column][row], c.modelMatrix[column][row], 1e-6f);
        EXPECT_EQ(object->boundingBox->min, c.boxMin);
        EXPECT_EQ(object->boundingBox->max, c.boxMax);
        expectVecNear(object->cullBox.min, c.cullMin);
        expectVecNear(object->cullBox.max, c.cullMax);
        // The pending matrices are back to identity after every transform.
        EXPECT_EQ(object->translationMatrix, identity);
        // A pending matrix left over would be applied again by the next transform.
        EXPECT_EQ(object->rotationMatrix, identity);
        EXPECT_EQ(object->scaleMatrix, identity);
        // translate and scale leave the extents grown from the model alone.
        if (c.withBox) {
            // The cull box is derived from these extents and the whole matrix, so if they moved as
            // well, a transform would count twice.
            EXPECT_EQ(object->boundingBox->modelMin, glm::vec3(0, 0, 0));
            EXPECT_EQ(object->boundingBox->modelMax, glm::vec3(1, 1, 1));
        }
    }
}

// Copies share the bounding box and the programs through pointers but own their matrix, position
// and cull box.
TEST_F(GameObjectTest, TransformingACopyMovesTheSharedBoxButNotTheSourceMatrix) {
    auto source = probe({2, 0, 0});
    const glm::mat4 sourceMatrix = source->modelMatrix;
    const WorldBox sourceCullBox = source->cullBox;
    {
        // The inner scope destroys the copy before the source is examined, so the shared box must
        // survive the copy's end.
        Probe copy(*source);
        EXPECT_EQ(copy.boundingBox, source->boundingBox);
        EXPECT_EQ(copy.shaders, source->shaders);
        copy.translate({0, 10, 0});
        copy.scale({1, 2, 1});
        EXPECT_EQ(copy.position, glm::vec3(2, 10, 0));
        EXPECT_EQ(copy.cullBox.min, glm::vec3(2, 10, 0));
        // The model's height of 1 doubles to 2 above y = 10, giving 12.
        EXPECT_EQ(copy.cullBox.max, glm::vec3(3, 12, 1));
    }
    // Culling goes by each copy's own box: the instances never move the source's.
    EXPECT_EQ(source->cullBox.min, sourceCullBox.min);
    EXPECT_EQ(source->cullBox.max, sourceCullBox.max);
    EXPECT_EQ(source->modelMatrix, sourceMatrix);
    EXPECT_EQ(source->position, glm::vec3(2, 0, 0));
    EXPECT_EQ(source->boundingBox->min, glm::vec3(0, 10, 0));
    // The shared box started at y 0 to 1, moved to 10 to 11, and then had its top doubled to 22.
    // Its x never included the source's placement at 2, which is why culling cannot go by it.
    EXPECT_EQ(source->boundingBox->max, glm::vec3(1, 22, 1));
}

TEST_F(GameObjectTest, UpdateStepsOntoEachPathPointDriftsTheFogAndThenOnlyCounts) {
    auto object = probe();
    // Without path points the object stays put and the fog density holds, but the index still
    // advances.
    object->update(true);
    EXPECT_EQ(object->pathIndex, 1u);
    EXPECT_EQ(object->position, glm::vec3(0, 0, 0));
    EXPECT_EQ(fogDensity, 0.015f);

    object->pathPoints = {{-200, 1, 2}, {10, 3, -4}};
    // The update above moved the index to 1, which would skip the first point.
    object->pathIndex = 0;
    object->update(false);
    expectVecNear(object->position, {-200, 1, 2});
    EXPECT_TRUE(fogThickening);
    object->update(false);
    expectVecNear(object->position, {10, 3, -4});
    EXPECT_TRUE(fogThinning);
    // Stepping onto the second point takes 0.0001 off the starting density of 0.015.
    EXPECT_FLOAT_EQ(fogDensity, 0.0149f);
    // Past the last point the object rests there and the fog stops changing, while the index keeps
    // counting to 3.
    object->update(false);
    expectVecNear(object->position, {10, 3, -4});
    EXPECT_EQ(object->pathIndex, 3u);
    EXPECT_FLOAT_EQ(fogDensity, 0.0149f);
}

// One plane to put among five that accept everything, and whether the axe is then drawn.
struct CullCase {
    const char* name;
    int planeIndex;
    Plane plane;
    bool hasPlanes;
    bool cull;
    bool drawn;
};

TEST_F(GameObjectTest, DrawSkipsUploadAndDrawOnlyWhenTheBoxLiesWhollyOutsideOnePlane) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The box is the unit cube. x - 2 is at most -1, so it is outside; x - 1 reaches exactly 0 and
    // counts as inside; x + y + z - 2.5 is positive at the corner (1, 1, 1) alone, with 0.5, and
    // that is enough. The plane at index 5 shows that the loop over the planes reaches the last
    // one.
    const CullCase cases[] = {
        {"outside the first plane", 0, {1, 0, 0, -2}, true, true, false},
        {"outside the last plane", 5, {0, 0, -1, -5}, true, true, false},
        {"a corner exactly on the plane is inside", 0, {1, 0, 0, -1}, true, true, true},
        {"one corner inside is enough", 3, {1, 1, 1, -2.5f}, true, true, true},
        {"a plane of NaN rejects every corner", 2, {nan, 0, 0, 0}, true, true, false},
        {"a frustum without planes culls nothing", 0, {1, 0, 0, -2}, false, true, true},
        {"cull off draws anyway", 0, {1, 0, 0, -2}, true, false, true},
    };
    testing::internal::CaptureStdout();
    Axe axe({0, 0, 0}, &camera, &lights.points, &lights.directional, 0);
    testing::internal::GetCapturedStdout();
    // Set by hand after construction, so the distances do not depend on the axe's model or
    // placement.
    axe.cullBox = {{0, 0, 0}, {1, 1, 1}};
    const GLuint lit = axe.shaders[LIGHT_SHADER]->programId;
    // A value the axe's own matrix does not have. If it is still in the uniform after the draw,
    // nothing was uploaded.
    const glm::mat4 sentinel(7.0f);

    for (const CullCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Planes of (0, 0, 0, 1) put every point at distance 1, so the one replaced plane decides
        // the result.
        Frustum frustum;
        for (Plane& plane : frustum.planes)
            plane = {0, 0, 0, 1};
        frustum.planes[c.planeIndex] = c.plane;
        frustum.hasPlanes = c.hasPlanes;
        // Written again for each case, since a drawn case overwrites it.
        writeMat4(lit, "model", sentinel);
        CubeMapCamera drawCamera({0, 0, 0});
        drawCamera.setFace(1);

        testing::internal::CaptureStdout();
        const GLuint primitives =
            primitivesGeneratedBy([&] { axe.draw(LIGHT_SHADER, &drawCamera, &frustum, c.cull); });
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

        // A drawn axe yields one primitive. Together with the uniform this tells a skipped draw
        // from one that uploads its matrix and draws nothing.
        EXPECT_EQ(primitives, c.drawn ? 1u : 0u);
        EXPECT_EQ(readMat4(lit, "model"), c.drawn ? axe.modelMatrix : sentinel);
        EXPECT_EQ(axe.camera, &drawCamera);  // stored even when culled
    }
    EXPECT_TRUE(drainGLErrors().empty());
}

// A model's extents and its placement, with whether it should be drawn.
struct PlacedAtTheEdge {
    const char* name;
    glm::vec3 modelMin, modelMax;  // the model's own extents
    glm::vec3 translation;
    float angleDegrees;
    glm::vec3 axis;
    float scale;
    bool drawn;
};

// Objects turned and scaled like the sign (-90 degrees about y, x10) and the
// axe (2 degrees about z, x2), and a cube turned 45 degrees, at the edges of a 90-degree view down -z from
// the origin. Whatever part of them pokes into the view gets them drawn; the
// cull box in model units about the placement point used to drop them.
TEST_F(GameObjectTest, TurnedAndScaledObjectIsDrawnWhileAnyPartOfItIsInView) {
    // Half extents in x and z and the full height in y. The factor (1, 0, 1) in the rows mirrors x
    // and z and puts the base at y = 0, so the models stand centred on their placement point.
    const glm::vec3 board{0.05f, 1, 1.5f}, handle{0.1f, 3, 0.1f};
    // The rows come in pairs on either side of an edge. At x = 26 the sign starts at 26 - 15 = 11,
    // past 10.5. At y = -17 the axe tops out near -11, below -10.2. At z = 1.6 the cube's foremost
    // corner is at 1.6 - 1.414, about 0.19, still behind the camera.
    const PlacedAtTheEdge cases[] = {
        // The board's long side lies along x after the turn: x 9 to 39, the view's
        // right edge at depth 10.5 is x = 10.5.
        {"sign reaching in from the right", -board * glm::vec3(1, 0, 1), board, {24, 0, -10}, -90, {0, 1, 0}, 10, true},
        {"sign just beyond the right edge", -board * glm::vec3(1, 0, 1), board, {26, 0, -10}, -90, {0, 1, 0}, 10, false},
        // The handle stands 6 high: y -15 to about -9, the bottom edge at y = -10.2.
        {"axe reaching up into the bottom", -handle * glm::vec3(1, 0, 1), handle, {0, -15, -10}, 2, {0, 0, 1}, 2, true},
        {"axe just below the bottom edge", -handle * glm::vec3(1, 0, 1), handle, {0, -17, -10}, 2, {0, 0, 1}, 2, false},
        // A cube turned 45 degrees about y just in front of the camera: only the
        // corner that the turn brings forward reaches past the near plane (to
        // z = 1 - sqrt 2); the two corners on the box's diagonal stay at z = 1.
        {"cube turned 45 degrees, a corner reaching in", {-1, -0.5f, -1}, {1, 0.5f, 1}, {0, 0, 1}, 45, {0, 1, 0}, 1,
         true},
        {"cube turned 45 degrees, wholly behind", {-1, -0.5f, -1}, {1, 0.5f, 1}, {0, 0, 1.6f}, 45, {0, 1, 0}, 1, false},
    };
    CubeMapCamera view({0, 0, 0});
    view.setFace(5);  // looking down -z
    Frustum frustum;
    // The planes are taken once, after the face is chosen, and serve every case.
    frustum.updateFromCamera(view);
    for (const PlacedAtTheEdge& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty box, because a unit cube already in it would widen the case's
        // extents.
        auto object = probe({0, 0, 0}, false);
        object->boundingBox->extend(c.modelMax);
        object->boundingBox->extend(c.modelMin);
        // Each call multiplies on the right, so model points are scaled first, then turned, then
        // placed. Translating first keeps the offset in world units. The transforms also bring the
        // cull box up to date after the extends above.
        object->translate(c.translation);
        object->rotate(c.angleDegrees, c.axis);
        object->scale(glm::vec3(c.scale));
        object->draw(BASIC_SHADER, &view, &frustum, true);
        EXPECT_EQ(object->renders, c.drawn ? 1 : 0);
    }
}

TEST_F(GameObjectTest, UnsupportedKindPrintsOncePerDrawAndStillDrawsWithItsOwnProgram) {
    // Swallows whatever construction prints, so the later capture holds just the messages of the
    // draws.
    testing::internal::CaptureStdout();
    Axe axe({0, 0, 0}, &camera, &lights.points, &lights.directional, 0);
    testing::internal::GetCapturedStdout();
    Frustum noPlanes;
    axe.draw(LIGHT_SHADER, &camera, &noPlanes, true);  // leaves another program in use

    testing::internal::CaptureStdout();
    // Two draws show that the message is repeated for each and that neither is dropped: two lines
    // and two primitives.
    const GLuint primitives = primitivesGeneratedBy([&] {
        axe.draw(TREE_SHADER, &camera, &noPlanes, true);
        axe.draw(TREE_SHADER, &camera, &noPlanes, true);
    });
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "TREE_SHADER is not implemented for Axe!\nTREE_SHADER is not implemented for Axe!\n");
    EXPECT_EQ(primitives, 2u);
    // The earlier draw left the lit program current, so finding the tree program here shows that
    // draw switched to it.
    EXPECT_EQ(currentProgram(), axe.shaders[TREE_SHADER]->programId);

    // Culled, render is never reached, so nothing is printed.
    Frustum rejecting;
    // Every point is at distance -1 from these planes, which culls any box. hasPlanes has to be
    // set too, or the planes would be ignored.
    for (Plane& plane : rejecting.planes)
        plane = {0, 0, 0, -1};
    rejecting.hasPlanes = true;
    testing::internal::CaptureStdout();
    axe.draw(TREE_SHADER, &camera, &rejecting, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
