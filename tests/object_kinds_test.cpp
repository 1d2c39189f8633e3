// The twelve object classes: the models they load, what each renders with
// each program kind, and the firefly's own step.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/render_state.h"
#include "camera/camera.h"
#include "camera/frustum.h"
#include "fixture_lights.h"
#include "fixture_run_directory.h"
#include "gl_probes.h"
#include "gl_test.h"
#include "gpu/model.h"
#include "gpu/shader.h"
#include "lighting/shadow_map.h"
#include "objects/fog_drift.h"
#include "objects/object_kinds.h"
#include "scene/firefly_key_points.h"
#include "test_support.h"

namespace {

// Shared fixture: a run directory with model and shader files, lights, a camera, and a factory
// that builds an object from its class name. Tests change process-wide globals such as the fog
// values and the shadow transforms, so state is reset before and after each test to keep the order
// of tests from mattering.
class ObjectKindsTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        resetProcessState();
        camera.setFace(0);
        // One matrix per cube face. Depth renders read up to index 5, so the list must hold six;
        // the reset comes first so that it cannot undo this.
        shadowTransforms.assign(6, glm::mat4(1.0f));
    }
    void TearDown() override { resetProcessState(); }

    // Builds `className` (with `kind` where the class takes one); returns the
    // object and everything it printed.
    std::pair<std::unique_ptr<GameObject>, std::string> build(const std::string& className, int kind = 0,
                                                              glm::vec3 position = {0, 0, 0}) {
        // Loading happens inside the constructors, so the capture has to start before construct
        // and end after it. The object is complete by the time the text is fetched, so its loading
        // messages are all in it.
        testing::internal::CaptureStdout();
        std::unique_ptr<GameObject> object = construct(className, kind, position);
        return {std::move(object), testing::internal::GetCapturedStdout()};
    }
    // For tests that do not look at the loading messages; they are still captured and then
    // dropped. Tests that name their local variable `object` have to call it as this->object,
    // since the new variable hides the method inside its own initialiser.
    std::unique_ptr<GameObject> object(const std::string& className, int kind = 0) {
        return std::move(build(className, kind).first);
    }

    FixtureRunDirectory run;
    // Objects receive the addresses of these lights and of the camera. Both are fixture members,
    // so they outlive an object held in a test body or in a derived fixture.
    FixtureLights lights;
    CubeMapCamera camera{{0, 0, 0}};

private:
    // `kind` reaches Shield, Axe and Tree only; the other constructors take no such argument, and
    // a value given for them has no effect.
    std::unique_ptr<GameObject> construct(const std::string& name, int kind, glm::vec3 position) {
        Camera* c = &camera;
        auto* p = &lights.points;
        DirectionalLight* d = &lights.directional;
        if (name == "Land") return std::make_unique<Land>(position, c, p, d);
        if (name == "Cottage") return std::make_unique<Cottage>(position, c, p, d);
        if (name == "Bridge") return std::make_unique<Bridge>(position, c, p, d);
        if (name == "Viking") return std::make_unique<Viking>(position, c, p, d);
        if (name == "VikingSign") return std::make_unique<VikingSign>(position, c, p, d);
        if (name == "Skeleton") return std::make_unique<Skeleton>(position, c, p, d);
        if (name == "Sword") return std::make_unique<Sword>(position, c, p, d);
        if (name == "Firefly") return std::make_unique<Firefly>(position, c, p, d);
        // The spelling has to match the class name as it stands, because it is also compared with
        // the class's printed messages in the render test.
        if (name == "Test_EnironmentMappingObject")
            return std::make_unique<Test_EnironmentMappingObject>(position, c, p, d);
        if (name == "Shield") return std::make_unique<Shield>(position, c, p, d, kind);
        if (name == "Axe") return std::make_unique<Axe>(position, c, p, d, kind);
        if (name == "Tree") return std::make_unique<Tree>(position, c, p, d, kind);
        // A name outside the list fails the test here and gives null, so a new class has to be
        // added above before a case table can use it.
        ADD_FAILURE() << "unknown class " << name;
        return nullptr;
    }
};

// One row of the model table: what to build, and the file whose bounds the object must end up
// with.
struct ModelCase {
    const char* className;
    int kind;
    // Relative to the run directory, and also the key under which fixtureModel finds the expected
    // bounds.
    const char* modelPath;
    const char* fallbackLine;  // empty when the kind has its own model
};

// Walks through the valid kinds and those just outside them. Shield has models for 0 to 3, so -1
// and 4 fall back; Tree has them for 0 and 2, so 1 falls back although it lies between two valid
// kinds.
TEST_F(ObjectKindsTest, EachClassLoadsItsModelAndSpansItsBounds) {
    const ModelCase cases[] = {
        {"Land", 0, "Resources/Model/land/landscape.obj", ""},
        {"Cottage", 0, "Resources/Model/cottage/WoodenCabin.obj", ""},
        {"Bridge", 0, "Resources/Model/bridge/bridge.obj", ""},
        {"Viking", 0, "Resources/Model/Viking/viking_model.obj", ""},
        {"VikingSign", 0, "Resources/Model/vikings_logo/vikings_logo.obj", ""},
        {"Skeleton", 0, "Resources/Model/skeleton/skeleton.obj", ""},
        {"Sword", 0, "Resources/Model/sword/Sword.obj", ""},
        {"Firefly", 0, "Resources/Model/firefly/firefly.obj", ""},
        {"Test_EnironmentMappingObject", 0, "Resources/Model/cube/sphere.obj", ""},
        {"Shield", 0, "Resources/Model/shield/shield1.obj", ""},
        {"Shield", 1, "Resources/Model/shield/shield2.obj", ""},
        {"Shield", 2, "Resources/Model/shield/shield3.obj", ""},
        {"Shield", 3, "Resources/Model/shield/shield4.obj", ""},
        {"Shield", 4, "Resources/Model/shield/shield1.obj", "Shield kind 4 has no model; using kind 0\n"},
        {"Shield", -1, "Resources/Model/shield/shield1.obj", "Shield kind -1 has no model; using kind 0\n"},
        {"Axe", 0, "Resources/Model/axe/axe.obj", ""},
        {"Axe", 1, "Resources/Model/axe/vikingAxe.obj", ""},
        {"Axe", 2, "Resources/Model/axe/axe.obj", "Axe kind 2 has no model; using kind 0\n"},
        {"Tree", 0, "Resources/Model/tree/Tree_middle_01.obj", ""},
        {"Tree", 2, "Resources/Model/tree/Pine.obj", ""},
        {"Tree", 1, "Resources/Model/tree/Tree_middle_01.obj", "Tree kind 1 has no model; using kind 0\n"},
        {"Tree", 3, "Resources/Model/tree/Tree_middle_01.obj", "Tree kind 3 has no model; using kind 0\n"},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " kind " + std::to_string(c.kind));
        auto [object, output] = build(c.className, c.kind);
        // The bounds serve as evidence of which file was loaded: for a fallback row the path is
        // that of kind 0, and the box must match that model.
        const FixtureModel& expected = fixtureModel(c.modelPath);
        ASSERT_NE(object->model, nullptr);
        EXPECT_EQ(object->model->meshes.size(), 1u);
        EXPECT_EQ(object->boundingBox->min, expected.boundsMin);
        EXPECT_EQ(object->boundingBox->max, expected.boundsMax);
        // The build uses the default position at the origin, so no translation may show up in the
        // matrix.
        EXPECT_EQ(object->modelMatrix, glm::mat4(1.0f));
        EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
        if (*c.fallbackLine) {
            EXPECT_NE(output.find(c.fallbackLine), std::string::npos) << output;
        } else {
            EXPECT_EQ(output.find("has no model"), std::string::npos) << output;
        }
        // The cast gives null for the other classes, so the flag is checked on trees alone. Kind 2
        // is the pine; kinds 1 and 3 fall back to the kind 0 model and must not be marked as one.
        if (auto* tree = dynamic_cast<Tree*>(object.get())) {
            EXPECT_EQ(tree->isPine, c.kind == 2);
        }
    }
}

TEST_F(ObjectKindsTest, AnObjectBuiltAwayFromTheOriginKeepsItsBoxAroundTheModel) {
    auto [cottage, output] = build("Cottage", 0, {5, 6, 7});
    EXPECT_EQ(cottage->modelMatrix, glm::translate(glm::mat4(1.0f), {5, 6, 7}));
    EXPECT_EQ(cottage->position, glm::vec3(5, 6, 7));
    // The box stays in the model's own space: the offset (5, 6, 7) appears in modelMatrix and
    // position but is not added to min or max. Code that needs the box in the world has to apply
    // the matrix itself, and adding the offset here as well would count it twice.
    EXPECT_EQ(cottage->boundingBox->min, fixtureModel("Resources/Model/cottage/WoodenCabin.obj").boundsMin);
    EXPECT_EQ(cottage->boundingBox->max, fixtureModel("Resources/Model/cottage/WoodenCabin.obj").boundsMax);
}

TEST_F(ObjectKindsTest, AMissingModelLeavesAPointBoxAndAnObjectThatDrawsNothing) {
    // Has to happen before the build, because the model is read during construction.
    std::filesystem::remove(run.path() / "Resources/Model/bridge/bridge.obj");
    auto [bridge, output] = build("Bridge");
    EXPECT_NE(output.find("ERROR::ASSIMP::"), std::string::npos) << output;
    EXPECT_TRUE(bridge->model->meshes.empty());
    EXPECT_EQ(bridge->boundingBox->min, glm::vec3(0, 0, 0));
    EXPECT_EQ(bridge->boundingBox->max, glm::vec3(0, 0, 0));
    // A default frustum, which does not cull: the axe drawn with one in a later test does produce
    // primitives. The zero below therefore comes from the empty model.
    Frustum noPlanes;
    EXPECT_EQ(primitivesGeneratedBy([&] { bridge->draw(LIGHT_SHADER, &camera, &noPlanes, true); }), 0u);
}

// The land's depth-pass caster: its own file when that loads, else the land's model.
TEST_F(ObjectKindsTest, TheLandCastsWithItsCoarseGroundWhenThatLoads) {
    // The three states of the caster file: absent, readable and unreadable. The first and last
    // must both end with the land's own model.
    struct Case {
        const char* name;
        const char* casterFile;  // null: no file
        bool ownCaster;
    };
    const Case cases[] = {
        {"no caster file", nullptr, false},
        {"a caster that loads", "v 0 0 0\nv 1 0 0\nv 0 0 1\nvt 0 0\nvn 0 1 0\nf 1/1/1 3/1/1 2/1/1\n", true},
        {"a caster that does not load", "not a model\n", false},
    };
    const std::filesystem::path casterPath = run.path() / "Resources/Model/land/landscape_shadow.obj";
    for (const Case& c : cases) {
        // Clears the file left by the previous round. Removing a path that does not exist is no
        // error, so the first round is fine too.
        std::filesystem::remove(casterPath);
        if (c.casterFile)
            writeTextFile(casterPath, c.casterFile);
        auto [object, output] = build("Land");
        const Land& land = dynamic_cast<const Land&>(*object);
        ASSERT_NE(land.shadowCaster, nullptr) << c.name;
        // Compares pointers, not contents: without a usable file, shadowCaster must be the very
        // same model object as the land's.
        EXPECT_EQ(land.shadowCaster != land.model, c.ownCaster) << c.name;
        // Holds for the junk file as well, since an empty caster would leave the land without a
        // shadow; the fallback is judged by whether the file gave meshes.
        EXPECT_FALSE(land.shadowCaster->meshes.empty()) << c.name;
    }
}

TEST_F(ObjectKindsTest, AFireflyStartsWithoutALightAndWithItsWholeFlight) {
    // Fails here if the speed constant changes, before the fixed path length of 2940 is compared
    // and gives a less telling message.
    ASSERT_EQ(CAMERA_MOVEMENT_SPEED, 0.025);
    auto [object, output] = build("Firefly");
    auto* firefly = dynamic_cast<Firefly*>(object.get());
    ASSERT_NE(firefly, nullptr);
    // The light is attached from outside after construction, as FireflyUpdateTest does in its
    // SetUp.
    EXPECT_EQ(firefly->light, nullptr);
    EXPECT_EQ(firefly->keyPoints.size(), 73u);
    EXPECT_EQ(firefly->keyPoints, fireflyKeyPoints);
    EXPECT_EQ(firefly->pathPoints.size(), 2940u);
    EXPECT_EQ(firefly->pathIndex, 0u);
    EXPECT_NE(output.find("interpList: "), std::string::npos);
}

// Per class, what render does with kinds 0-6: U uploads, M prints the
// class's "not implemented" line, N does nothing.
struct RenderRules {
    const char* className;
    // Seven letters, indexed by the ShaderType value. Firefly's "UUUMUUN" means uploads for 0 to
    // 2, the message for 3, uploads for 4 and 5, and nothing for 6.
    const char* actions;
};

TEST_F(ObjectKindsTest, RenderUploadsPrintsOrStaysSilentPerClassAndKindAndReturnsThatKindsProgram) {
    const RenderRules rules[] = {
        {"Land", "UUUMMUU"},     {"Cottage", "UUUMMUU"}, {"Bridge", "UUUMMUU"},   {"Viking", "UUUMMUU"},
        {"VikingSign", "UUUMMUU"}, {"Skeleton", "UUUMMUU"}, {"Shield", "UUUMMUU"}, {"Sword", "UUUMMUU"},
        {"Axe", "UUUMMUU"},      {"Tree", "UUUUMUU"},    {"Firefly", "UUUMUUN"},
        {"Test_EnironmentMappingObject", "NNNNNUU"},
    };
    // Indexed by the same value as the actions and printed in the expected message, so the order
    // must follow the enum. A new shader kind needs an entry here and a letter in each row above.
    const char* const kindNames[] = {"LIGHT_SHADER", "DEPTH_SHADER", "SHADOW_SHADER",     "TREE_SHADER",
                                     "FIREFLY",      "BASIC_SHADER", "ENVIRONMENT_SHADER"};
    // A diagonal of sevens, which cannot be mistaken for the object's matrix: a pure translation
    // has ones there.
    const glm::mat4 sentinel(7.0f);
    for (const RenderRules& rule : rules) {
        auto object = this->object(rule.className);
        // Moves the matrix away from identity, so that an upload of a default matrix would not
        // pass for the object's own.
        object->translate({1, 2, 3});
        for (int kind = 0; kind < kShaderTypeCount; ++kind) {
            SCOPED_TRACE(std::string(rule.className) + " with " + kindNames[kind]);
            const GLuint program = object->shaders[kind]->programId;
            // Written again before each render, so a matrix uploaded for an earlier kind or class
            // cannot count as this one's.
            writeMat4(program, "model", sentinel);

            testing::internal::CaptureStdout();
            Shader* returned = object->render(static_cast<ShaderType>(kind));
            const std::string output = testing::internal::GetCapturedStdout();

            // Holds for the silent and the "not implemented" kinds too: a returned program does
            // not mean that anything was uploaded to it.
            EXPECT_EQ(returned, object->shaders[kind]);
            const char action = rule.actions[kind];
            EXPECT_EQ(readMat4(program, "model"), action == 'U' ? object->modelMatrix : sentinel);
            // Compares the whole output, so an upload or a silent kind must print nothing at all.
            EXPECT_EQ(output, action == 'M' ? std::string(kindNames[kind]) + " is not implemented for " +
                                                  rule.className + "!\n"
                                            : "");
        }
    }
    EXPECT_TRUE(drainGLErrors().empty());
}

struct SwitchCase {
    const char* className;
    int kind;
    ShaderType shaderKind;
    // The switch value the program must hold after render while the global setting is on.
    int uploaded;
};

TEST_F(ObjectKindsTest, NormalMappingSwitchFollowsTheClassRules) {
    normalMappingEnabled = true;
    const SwitchCase cases[] = {
        {"Land", 0, LIGHT_SHADER, 1}, {"Tree", 2, TREE_SHADER, 1}, {"Tree", 2, LIGHT_SHADER, 1},
        {"Tree", 0, SHADOW_SHADER, 1}, {"Axe", 0, SHADOW_SHADER, 1}, {"Firefly", 0, SHADOW_SHADER, 1},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " kind " + std::to_string(c.kind) + " program " +
                     std::to_string(c.shaderKind));
        auto object = this->object(c.className, c.kind);
        const GLuint program = object->shaders[c.shaderKind]->programId;
        // Starts from the opposite value, 0 where 1 is expected, so a render that uploads nothing
        // fails instead of passing on an old value.
        writeInt(program, "NormalMappingEnabled", 1 - c.uploaded);
        object->render(c.shaderKind);
        EXPECT_EQ(readInt(program, "NormalMappingEnabled"), c.uploaded);
    }
}

// The lit and depth passes' programs of each class leave out the code the
// class never uses: normal mapping where the switch is always off for it (the
// land and the pine), the ground's detail map everywhere but on the land, the
// leaf cut-out everywhere but on the trees. The other programs are whole.
TEST_F(ObjectKindsTest, ProgramsLeaveOutOnlyWhatTheClassNeverUses) {
    const struct {
        const char* className;
        int kind;
        // Whether the uniform tied to each feature must survive in the class's program: the first
        // two are read from the lit pass, cutOuts from the depth pass.
        bool normalMapping, detailMap, cutOuts;
    } cases[] = {
        {"Land", 0, false, true, false},    {"Tree", 2, false, false, true}, {"Tree", 0, true, false, true},
        {"Cottage", 0, true, false, false}, {"Axe", 0, true, false, false},   {"Firefly", 0, true, false, false},
    };
    // The real lit-pass, light and depth programs, in place of the fixture's.
    const std::filesystem::path realShaders = std::filesystem::path(SKALDMARK_RUN_DIR) / "Shader";
    // The copies have to be in place before the first object is built below, since its programs
    // are made from the files in the run directory.
    for (const char* file : {"ShadowMapShader.vs", "ShadowMapShader.fs", "Light.vs", "Light.fs", "TestDepthShader.vs",
                             "TestDepthShader.gs", "TestDepthShader.fs"})
        std::filesystem::copy_file(realShaders / file, run.path() / "Shader" / file,
                                   std::filesystem::copy_options::overwrite_existing);
    // A location of -1 means the linked program has no active uniform of that name. This makes a
    // uniform a probe for code: once the code that reads it is left out, the uniform is gone as
    // well.
    auto active = [](GLuint program, const char* name) { return glGetUniformLocation(program, name) != -1; };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " kind " + std::to_string(c.kind));
        auto object = this->object(c.className, c.kind);
        const GLuint lit = object->shaders[SHADOW_SHADER]->programId;
        EXPECT_EQ(active(lit, "NormalMappingEnabled"), c.normalMapping);
        EXPECT_EQ(active(lit, "texture_normal1"), c.normalMapping);
        EXPECT_EQ(active(lit, "texture_height1"), c.detailMap);
        // Expected in all rows, as is far_plane below. They guard the negative checks: a program
        // that failed to link would report each uniform as inactive and seem to have left the code
        // out.
        EXPECT_TRUE(active(lit, "texture_diffuse1"));
        // Checked for the land and the pine too, whose lit programs drop the same switch, so the
        // trimming must not spread to this program.
        EXPECT_TRUE(active(object->shaders[LIGHT_SHADER]->programId, "NormalMappingEnabled"));
        const GLuint depth = object->shaders[DEPTH_SHADER]->programId;
        EXPECT_EQ(active(depth, "texture_diffuse1"), c.cutOuts);
        EXPECT_TRUE(active(depth, "far_plane"));
    }
    EXPECT_TRUE(drainGLErrors().empty());
}

TEST_F(ObjectKindsTest, DepthAndShadowUploadsTakeTheFirstLightsPositionInTheirOwnForm) {
    // A second light at a clearly different place, so that reading the last light instead of the
    // first would show.
    PointLight second({50, 60, 70}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, nullptr);
    // The values differ per axis, and one is negative, so swapped components or a lost sign would
    // be noticed.
    lights.point.position = {-3, 4, 5};
    lights.points.push_back(&second);
    shadowCubeMap = 0;
    auto axe = object("Axe");

    axe->render(DEPTH_SHADER);
    axe->render(SHADOW_SHADER);

    const GLuint depth = axe->shaders[DEPTH_SHADER]->programId, shadow = axe->shaders[SHADOW_SHADER]->programId;
    EXPECT_EQ(readVec3(depth, "lightPos"), glm::vec3(-3, 4, 5));
    // The depth program takes the position as a vec3, the shadow program as a vec4 with w = 1, so
    // the two uploads cannot share one call.
    EXPECT_EQ(readVec4(shadow, "lightPos"), glm::vec4(-3, 4, 5, 1));
    EXPECT_EQ(readFloat(depth, "far_plane"), 500.0f);
    // Compared with a tolerance because 0.1 has no exact binary form; 500 has one and is compared
    // exactly.
    EXPECT_FLOAT_EQ(readFloat(shadow, "near_plane"), 0.1f);
    EXPECT_EQ(readFloat(shadow, "far_plane"), 500.0f);
    // The last of the six matrices, so an upload that stops early is caught. The fixture fills
    // them with identity, which differs from the zeros a uniform starts with.
    EXPECT_EQ(readMat4(depth, "shadowMatrices[5]"), shadowTransforms[5]);
    EXPECT_TRUE(drainGLErrors().empty());
}

TEST_F(ObjectKindsTest, WithoutPointLightsTheDepthAndShadowUploadsSkipOnlyTheLightPosition) {
    lights.points.clear();
    auto axe = object("Axe");
    const GLuint depth = axe->shaders[DEPTH_SHADER]->programId, shadow = axe->shaders[SHADOW_SHADER]->programId;
    // Marker values that must still be there after the draws, since there is no light to take a
    // position from.
    writeVec3(depth, "lightPos", {9, 9, 9});
    writeVec4(shadow, "lightPos", {9, 9, 9, 9});
    const glm::mat4 sentinel(7.0f);
    writeMat4(depth, "model", sentinel);

    Frustum noPlanes;
    const GLuint primitives = primitivesGeneratedBy([&] {
        axe->draw(DEPTH_SHADER, &camera, &noPlanes, true);
        axe->draw(SHADOW_SHADER, &camera, &noPlanes, true);
    });

    // Shows that an empty light list skips one upload and not the draw itself; the model matrix
    // and far_plane below must still arrive.
    EXPECT_GT(primitives, 0u);
    EXPECT_EQ(readVec3(depth, "lightPos"), glm::vec3(9, 9, 9));
    EXPECT_EQ(readVec4(shadow, "lightPos"), glm::vec4(9, 9, 9, 9));
    EXPECT_EQ(readMat4(depth, "model"), axe->modelMatrix);
    EXPECT_EQ(readFloat(shadow, "far_plane"), 500.0f);
    EXPECT_TRUE(drainGLErrors().empty());
}

TEST_F(ObjectKindsTest, AKindOutsideTheTableIsReportedOnceAndNothingIsDrawn) {
    auto axe = object("Axe");
    Frustum noPlanes;
    // Valid kinds run from 0 to 6, so 7 is the first one past the end, -1 the last one before the
    // start, and 100 is far outside.
    for (int kind : {7, -1, 100}) {
        SCOPED_TRACE(kind);
        testing::internal::CaptureStdout();
        const GLuint primitives =
            primitivesGeneratedBy([&] { axe->draw(static_cast<ShaderType>(kind), &camera, &noPlanes, true); });
        // Comparing the full text proves that the message appears once, although a draw could pass
        // the bad kind through more than one step.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Shader kind " + std::to_string(kind) + " does not exist; Axe is not drawn!\n");
        EXPECT_EQ(primitives, 0u);
        testing::internal::CaptureStdout();
        // Called directly, render must give null instead of indexing the shader table. What it
        // prints is captured to keep the test output quiet and is not checked.
        EXPECT_EQ(axe->render(static_cast<ShaderType>(kind)), nullptr);
        testing::internal::GetCapturedStdout();
    }
}

// Adds a firefly with the fixture's point light attached. `held` owns the object and `firefly` is
// the same object under its own type, so the raw pointer is valid as long as `held` is.
class FireflyUpdateTest : public ObjectKindsTest {
protected:
    void SetUp() override {
        ObjectKindsTest::SetUp();
        held = object("Firefly");
        firefly = dynamic_cast<Firefly*>(held.get());
        // A fatal failure in SetUp keeps the test body from running, so the tests below can use
        // the pointer without checking it.
        ASSERT_NE(firefly, nullptr);
        firefly->light = &lights.point;
    }
    std::unique_ptr<GameObject> held;
    Firefly* firefly = nullptr;
};

TEST_F(FireflyUpdateTest, TheLightFollowsTheFireflyOntoEachPathPoint) {
    for (unsigned int step = 0; step < 3; ++step) {
        firefly->update(false);
        // The index is used before it is advanced: the first update lands on point 0, and after
        // three updates it stands at 3. The position may differ by a small rounding error, while
        // the light must equal the firefly's position exactly.
        EXPECT_NEAR(glm::length(firefly->position - firefly->pathPoints[step]), 0.0f, 1e-4f) << step;
        EXPECT_EQ(lights.point.position, firefly->position) << step;
    }
    EXPECT_EQ(firefly->pathIndex, 3u);
    // The start of the flight lies west of -109.8 and the fog is already thick.
    EXPECT_TRUE(fogThickening);
    EXPECT_EQ(fogDensity, 0.015f);
}

TEST_F(FireflyUpdateTest, EndOfRouteOnAParkedFireflyRaisesTheFogOneStepAndMovesNothing) {
    // One past the last point, so there is no point left to move to and the fog step can be seen
    // by itself.
    firefly->pathIndex = static_cast<unsigned int>(firefly->pathPoints.size());
    firefly->translate({3, 4, 5});
    fogDensity = 0.0054f;
    // Set so that the check below proves the flag is cleared, and not just that it was never
    // raised.
    fogThinning = true;

    firefly->update(true);

    // The step is added in double and then narrowed to float. Doing the sum in float could differ
    // in the last bit, and this comparison is exact. The next line states the same result
    // readably: 0.0054 + 0.001 = 0.0064.
    EXPECT_EQ(fogDensity, static_cast<float>(static_cast<double>(0.0054f) + 0.001));
    EXPECT_NEAR(fogDensity, 0.0064f, 1e-7f);
    EXPECT_FALSE(fogThinning);
    EXPECT_FALSE(fogThickening);
    EXPECT_EQ(firefly->position, glm::vec3(3, 4, 5));
    EXPECT_EQ(lights.point.position, glm::vec3(3, 4, 5));
    // The index keeps growing past the end, here from 2940 to 2941, so code that asks whether the
    // flight is over has to compare by order and not by equality.
    EXPECT_EQ(firefly->pathIndex, firefly->pathPoints.size() + 1);
}

TEST_F(FireflyUpdateTest, EndOfRouteWhileFlyingEastRaisesTheFogThenThinsItForANetStepOf0_0009) {
    const unsigned int last = static_cast<unsigned int>(firefly->pathPoints.size() - 1);
    // The case depends on the route ending east of -109.8, where the fog thins. If the key points
    // change, this stops the test before the fog values mislead.
    ASSERT_GT(firefly->pathPoints[last].x, -109.8f);
    firefly->pathIndex = last;
    fogDensity = 0.015f;

    firefly->update(true);

    // Both changes happen in one update: 0.015 rises by 0.001 to 0.016, then thins by 0.0001 to
    // 0.0159. The parked firefly above gets the full 0.001, because it takes no path step that
    // could start the thinning.
    EXPECT_NEAR(fogDensity, 0.015f + 0.0009f, 1e-7f);
    EXPECT_TRUE(fogThinning);
    EXPECT_FALSE(fogThickening);
    EXPECT_NEAR(glm::length(firefly->position - firefly->pathPoints[last]), 0.0f, 1e-4f);
    EXPECT_EQ(lights.point.position, firefly->position);
}

}  // namespace
