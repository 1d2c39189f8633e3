// Light records and the uniform sets, read back from real linked programs.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>
#include <vector>

#include "app/render_state.h"
#include "camera/camera.h"
#include "fixture_lights.h"
#include "fixture_run_directory.h"
#include "gl_probes.h"
#include "gl_test.h"
#include "gpu/shader.h"
#include "lighting/light.h"
#include "lighting/program_defines.h"
#include "lighting/uniform_sets.h"
#include "objects/fog_drift.h"
#include "test_support.h"

namespace {

// Fixture for the uniform sets: a test builds a program, calls one set with a camera, lights and
// matrix from here, then reads the uniforms back from GL. fogEnabled, fogDensity,
// normalMappingEnabled and shadowCubeMap are not members but process-wide, so a test assigns them
// in its own body, after SetUp has reset the process state.
class UniformSetTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        resetProcessState();
        // The face is chosen before the camera moves; in the other order the stored view might
        // already match the position, and a set that forgot to refresh it could pass.
        camera.setFace(0);
        camera.position = {1.5f, 2.0f, -4.0f};  // the stored view is stale until an upload asks for it
    }
    // Reset again afterwards, because what a test wrote into process-wide state would outlive the
    // fixture object.
    void TearDown() override { resetProcessState(); }

    // Builds the program from the .vs and .fs files of one stem, with the lit pass defines. Stdout
    // is captured around the constructor and must stay empty, so anything printed while building
    // fails the test under the stem's name. The failure is not fatal: the shader is returned
    // either way.
    Shader program(const std::string& stem) {
        testing::internal::CaptureStdout();
        Shader shader(("Shader/" + stem + ".vs").c_str(), ("Shader/" + stem + ".fs").c_str(), litPassDefines());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << stem;
        return shader;
    }
    // The default constructor gives the depth program, the one with shadowMatrices, far_plane and
    // a three-component lightPos. Same rule as above: building it must print nothing.
    Shader depthProgram() {
        testing::internal::CaptureStdout();
        Shader shader;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        return shader;
    }

    // Worked out afresh from the camera's position and axes, never read from camera.view, so it
    // can expose a stale stored matrix. Tests compare it with ==, which allows no rounding
    // difference.
    glm::mat4 expectedView() const { return glm::lookAt(camera.position, camera.position + camera.front, camera.up); }

    // glGenTextures only reserves a name; the first bind is what makes it a cube map. It is
    // unbound again so that a later binding check sees the upload's work and not this one's. It
    // has no images, which is enough where only bindings are read.
    GLuint newCubeMap() {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return texture;
    }

    FixtureRunDirectory run;
    FixtureLights lights;
    CubeMapCamera camera{{0, 0, 0}};
    // Three different offsets, so an identity matrix or swapped axes would show in the readback.
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), {7, 8, 9});
};

// Compares by component with EXPECT_FLOAT_EQ, which allows 4 units in the last place and names the
// component that differs.
void expectVec3(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// Normal mapping reaches this set as an argument, while fog comes from the global switch; both are
// turned on and must arrive as 1.
TEST_F(UniformSetTest, LitSetUploadsCameraSwitchesAndTheSceneLights) {
    fogEnabled = true;
    lights.point.position = {4, 5, 6};
    Shader lit = program("Light");
    const GLuint id = lit.programId;

    setLitUniforms(&lit, &camera, &lights.points, &lights.directional, true, model);

    EXPECT_EQ(currentProgram(), id);
    // Two checks on purpose: the set must refresh the camera's own stored view as well as send the
    // right matrix to the program.
    EXPECT_EQ(camera.view, expectedView());
    EXPECT_EQ(readMat4(id, "view"), expectedView());
    EXPECT_EQ(readMat4(id, "projection"), camera.projectionMatrix());
    EXPECT_EQ(readMat4(id, "model"), model);
    expectVec3(readVec3(id, "viewPos"), camera.position);
    EXPECT_EQ(readInt(id, "fog"), 1);
    EXPECT_EQ(readInt(id, "NormalMappingEnabled"), 1);

    expectVec3(readVec3(id, "dirLight.direction"), {-0.2f, -1.0f, -0.3f});
    // The directional light's colours are black and the point light's 0.8, so mixing up the two
    // lights would fail here.
    for (const char* colour : {"ambient", "diffuse", "specular"}) {
        expectVec3(readVec3(id, std::string("dirLight.") + colour), {0, 0, 0});
        expectVec3(readVec3(id, std::string("pointLights[0].") + colour), {0.8f, 0.8f, 0.8f});
    }
    expectVec3(readVec3(id, "pointLights[0].position"), {4, 5, 6});
    EXPECT_FLOAT_EQ(readFloat(id, "pointLights[0].constant"), 1.0f);
    EXPECT_FLOAT_EQ(readFloat(id, "pointLights[0].linear"), 0.007f);
    EXPECT_FLOAT_EQ(readFloat(id, "pointLights[0].quadratic"), 0.0002f);
    // One light: element 1 keeps its initial zeros.
    EXPECT_EQ(readFloat(id, "pointLights[1].constant"), 0.0f);
    expectVec3(readVec3(id, "pointLights[1].diffuse"), {0, 0, 0});
    EXPECT_TRUE(drainGLErrors().empty());
}

TEST_F(UniformSetTest, FogSwitchOffIsUploadedAsZeroByEverySetThatCarriesIt) {
    Shader lit = program("Light"), firefly = program("Firefly"), environment = program("EnvironmentMapShader");
    struct Case {
        // The sets take different arguments; wrapping each call in a function of the shader alone
        // lets one loop run them all.
        const char* name;
        Shader* shader;
        std::function<void(Shader*)> upload;
    };
    const Case cases[] = {
        {"lit", &lit, [&](Shader* s) { setLitUniforms(s, &camera, &lights.points, &lights.directional, false, model); }},
        {"firefly", &firefly,
         [&](Shader* s) { setFireflyUniforms(s, &camera, &lights.points, &lights.directional, model); }},
        {"environment", &environment,
         [&](Shader* s) { setEnvironmentUniforms(s, &camera, &lights.points, &lights.directional, 0, model); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A uniform is 0 after linking, so without this 1 the check for 0 would pass even if the
        // set never sent the switch.
        writeInt(c.shader->programId, "fog", 1);
        fogEnabled = false;
        c.upload(c.shader);
        EXPECT_EQ(readInt(c.shader->programId, "fog"), 0);
        EXPECT_EQ(camera.view, expectedView());
    }
}

// The global switch is off while the program holds 1. Had the firefly set sent the global, the
// readback would be 0; the point light value read last shows that the set did upload something.
TEST_F(UniformSetTest, FireflySetLeavesTheNormalMappingSwitchAlone) {
    normalMappingEnabled = false;
    Shader firefly = program("Firefly");
    writeInt(firefly.programId, "NormalMappingEnabled", 1);
    setFireflyUniforms(&firefly, &camera, &lights.points, &lights.directional, model);
    EXPECT_EQ(readInt(firefly.programId, "NormalMappingEnabled"), 1);
    EXPECT_FLOAT_EQ(readFloat(firefly.programId, "pointLights[0].linear"), 0.007f);
}

// Index 10 is the first with two digits. Building the name from a single character, '0' + 10,
// would give ':' and reach no element, and cutting it to one digit would write to element 1 or 0,
// which must therefore still hold zeros.
TEST_F(UniformSetTest, PointLightIndexNamesItsArrayElementInPlainDecimal) {
    Shader lit = program("Light");
    // glUniform calls write to the current program, and the light's own upload is called directly
    // here, so the test makes the program current first.
    glUseProgram(lit.programId);
    lights.point.uploadUniforms(10, &lit);
    EXPECT_FLOAT_EQ(readFloat(lit.programId, "pointLights[10].constant"), 1.0f);
    EXPECT_FLOAT_EQ(readFloat(lit.programId, "pointLights[10].quadratic"), 0.0002f);
    EXPECT_EQ(readFloat(lit.programId, "pointLights[0].constant"), 0.0f);
    EXPECT_EQ(readFloat(lit.programId, "pointLights[1].constant"), 0.0f);
}

// glGetUniformLocation gives -1 for a name the program lacks, and glUniform calls ignore location
// -1 without raising an error. That is why the lights may be sent to any program.
TEST_F(UniformSetTest, LightsGoQuietlyIntoAProgramWithoutLightUniforms) {
    Shader basic = program("BasicShading");
    glUseProgram(basic.programId);
    lights.directional.uploadUniforms(&basic);
    lights.point.uploadUniforms(0, &basic);
    EXPECT_TRUE(drainGLErrors().empty());
}

TEST_F(UniformSetTest, DepthSetUploadsTheFaceMatricesPlaneAndThreeComponentLightPosition) {
    Shader depth = depthProgram();
    const GLuint id = depth.programId;
    std::vector<glm::mat4> faces;
    // Face i is shifted by i along x, so each matrix differs and a swapped or repeated index
    // shows.
    for (int i = 0; i < 6; ++i)
        faces.push_back(glm::translate(glm::mat4(1.0f), {float(i), 0, 0}));

    setDepthUniforms(&depth, faces, {3, -4, 5}, model, 500.0f);

    EXPECT_EQ(currentProgram(), id);
    EXPECT_EQ(readMat4(id, "model"), model);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(readMat4(id, "shadowMatrices[" + std::to_string(i) + "]"), faces[i]) << i;
    EXPECT_EQ(readFloat(id, "far_plane"), 500.0f);
    expectVec3(readVec3(id, "lightPos"), {3, -4, 5});
    EXPECT_TRUE(drainGLErrors().empty());  // a vec4 upload into the vec3 would fail here
}

// The program is filled with marker values first, then given three matrices and no light. Elements
// 0 to 2 must change to the new matrix, while 3 to 5 and lightPos keep their markers; a loop fixed
// at six would also read past the end of the vector.
TEST_F(UniformSetTest, DepthSetWithFewerMatricesOrNoLightUploadsOnlyWhatItHas) {
    Shader depth = depthProgram();
    const GLuint id = depth.programId;
    const glm::mat4 sentinel(7.0f);
    for (int i = 0; i < 6; ++i)
        writeMat4(id, "shadowMatrices[" + std::to_string(i) + "]", sentinel);
    writeVec3(id, "lightPos", {9, 9, 9});
    const std::vector<glm::mat4> three(3, glm::mat4(2.0f));

    setDepthUniformsWithoutLight(&depth, three, model, 500.0f);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(readMat4(id, "shadowMatrices[" + std::to_string(i) + "]"), i < 3 ? three[0] : sentinel) << i;
    expectVec3(readVec3(id, "lightPos"), {9, 9, 9});
    EXPECT_EQ(readMat4(id, "model"), model);
    EXPECT_TRUE(drainGLErrors().empty());
}

TEST_F(UniformSetTest, ShadowSetUploadsFourComponentLightPositionPlanesFogAndTheShadowCubeMap) {
    fogDensity = 0.0123f;
    // Set before the upload, since the shadow set takes its cube map from this global and not from
    // an argument.
    shadowCubeMap = newCubeMap();
    Shader shadow = program("ShadowMapShader");
    const GLuint id = shadow.programId;

    setShadowUniforms(&shadow, model, {3, -4, 5, 1}, 0.1f, 500.0f);

    EXPECT_EQ(currentProgram(), id);
    const glm::vec4 lightPos = readVec4(id, "lightPos");
    EXPECT_EQ(lightPos, glm::vec4(3, -4, 5, 1));
    EXPECT_FLOAT_EQ(readFloat(id, "near_plane"), 0.1f);
    EXPECT_FLOAT_EQ(readFloat(id, "far_plane"), 500.0f);
    EXPECT_FLOAT_EQ(readFloat(id, "fogDensity"), 0.0123f);
    // Sampling needs two things to agree: the sampler uniform must name unit 5, and the cube map
    // must be bound on unit 5. Each is checked separately, along with unit 5 being left active.
    EXPECT_EQ(readInt(id, "cubemap_tex"), 5);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE5);
    EXPECT_EQ(cubeMapOnUnitFive(), shadowCubeMap);
    EXPECT_TRUE(drainGLErrors().empty());

    // The same program is used again with a marker in lightPos, w included; the variant without a
    // light must leave all four components alone.
    writeVec4(id, "lightPos", {9, 9, 9, 9});
    setShadowUniformsWithoutLight(&shadow, model, 0.1f, 500.0f);
    EXPECT_EQ(readVec4(id, "lightPos"), glm::vec4(9, 9, 9, 9));
}

TEST_F(UniformSetTest, EnvironmentSetUploadsLitValuesFogDensityTheGlobalSwitchAndItsCubeMap) {
    fogDensity = 0.0077f;
    fogEnabled = true;
    normalMappingEnabled = true;
    shadowCubeMap = newCubeMap();
    // A second texture name, different from shadowCubeMap, so the binding on unit 5 tells which of
    // the two sets wrote it last.
    const GLuint environmentMap = newCubeMap();
    Shader shadow = program("ShadowMapShader");
    Shader environment = program("EnvironmentMapShader");
    const GLuint id = environment.programId;

    // The shadow upload leaves its cube map on unit 5; the environment upload replaces it.
    setShadowUniforms(&shadow, model, {0, 0, 0, 1}, 0.1f, 500.0f);
    // Fatal if it fails: unless the shadow map really is on unit 5 now, the later check would not
    // show a replacement.
    ASSERT_EQ(cubeMapOnUnitFive(), shadowCubeMap);
    setEnvironmentUniforms(&environment, &camera, &lights.points, &lights.directional, environmentMap, model);

    EXPECT_EQ(currentProgram(), id);
    EXPECT_EQ(cubeMapOnUnitFive(), environmentMap);
    EXPECT_EQ(readInt(id, "environmentMap"), 5);
    EXPECT_FLOAT_EQ(readFloat(id, "fogDensity"), 0.0077f);
    EXPECT_EQ(readInt(id, "fog"), 1);
    // This set has no normal mapping argument, unlike the lit one, so the 1 comes from the global
    // switch set above.
    EXPECT_EQ(readInt(id, "NormalMappingEnabled"), 1);
    EXPECT_EQ(readMat4(id, "view"), expectedView());
    EXPECT_EQ(readMat4(id, "model"), model);
    expectVec3(readVec3(id, "viewPos"), camera.position);
    EXPECT_FLOAT_EQ(readFloat(id, "pointLights[0].constant"), 1.0f);
    expectVec3(readVec3(id, "dirLight.direction"), {-0.2f, -1.0f, -0.3f});
    EXPECT_TRUE(drainGLErrors().empty());
}

// The basic program takes no lights or switches, but its set must still refresh the camera's
// stored view, just as the lit sets do.
TEST_F(UniformSetTest, BasicSetUploadsOnlyTheMatricesAndRefreshesTheCameraView) {
    Shader basic = program("BasicShading");
    setBasicUniforms(&basic, &camera, model);
    EXPECT_EQ(currentProgram(), basic.programId);
    EXPECT_EQ(camera.view, expectedView());
    EXPECT_EQ(readMat4(basic.programId, "view"), expectedView());
    EXPECT_EQ(readMat4(basic.programId, "model"), model);
    EXPECT_TRUE(drainGLErrors().empty());
}

}  // namespace
