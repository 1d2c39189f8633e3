/*
 * Pins the numbers the camera code must give: start pose, key tables, projection matrices, cube
 * face directions and the sizes of the prepared paths. Tests that touch the global mainCamera or
 * the window and movement settings use a fixture that resets process state on both sides, while
 * the others build cameras of their own. Stored or identically computed values are compared
 * exactly, and a tolerance is used where trigonometry rounds. SceneDriver comes in twice: to hand
 * a framebuffer size to the main camera and to fill its two paths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "app/config.h"
#include "frame/scene_driver.h"
#include "camera/camera.h"
#include "camera/camera_route.h"
#include "test_support.h"

namespace {

// Compares axis by axis so that a failure names the component that is off.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-6f) {
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(actual[axis], expected[axis], tolerance) << "axis " << axis;
}

class MainCameraTest : public testing::Test {
protected:
    // mainCamera and the settings are globals shared by the whole test binary, so a test must
    // neither inherit a change nor leave one behind.
    void SetUp() override { resetProcessState(); }
    void TearDown() override { resetProcessState(); }
};

TEST_F(MainCameraTest, StartsAboveTheOriginLookingDownNegativeZ) {
    EXPECT_EQ(mainCamera.position, glm::vec3(0, 10, 0));
    // Yaw -90 and pitch 0 give this direction through a cosine that is not exactly zero in
    // floating point, hence the tolerance.
    expectNear(mainCamera.front, {0, 0, -1});
    EXPECT_EQ(mainCamera.up, glm::vec3(0, 1, 0));
    EXPECT_EQ(mainCamera.yaw, -90.0f);
    EXPECT_EQ(mainCamera.pitch, 0.0f);
    EXPECT_EQ(mainCamera.fov, 50.0f);
    EXPECT_EQ(mainCamera.positionKeys, cameraPositionKeys());
    EXPECT_EQ(mainCamera.directionKeys, cameraDirectionKeys());
    EXPECT_TRUE(mainCamera.positionPath.empty());
    EXPECT_TRUE(mainCamera.directionPath.empty());
    EXPECT_EQ(mainCamera.positionIndex, 0u);
    EXPECT_EQ(mainCamera.directionIndex, 0u);
}

TEST_F(MainCameraTest, ResetUndoesPoseAndPathChanges) {
    mainCamera.position = {1, 2, 3};
    mainCamera.front = {1, 0, 0};
    mainCamera.positionPath.assign(5, glm::vec3(1));
    mainCamera.positionIndex = 7;
    mainCamera.directionIndex = 7;
    // With the keys emptied, getting 91 back shows that the reset refills them from the route
    // table.
    mainCamera.positionKeys.clear();
    resetMainCamera();
    EXPECT_EQ(mainCamera.position, glm::vec3(0, 10, 0));
    expectNear(mainCamera.front, {0, 0, -1});
    EXPECT_TRUE(mainCamera.positionPath.empty());
    EXPECT_EQ(mainCamera.positionIndex, 0u);
    EXPECT_EQ(mainCamera.directionIndex, 0u);
    EXPECT_EQ(mainCamera.positionKeys.size(), 91u);
}

TEST(CameraRoute, TablesExpandTheirRuns) {
    struct Case {
        const char* table;
        size_t index;
        glm::vec3 key;
    };
    const std::vector<glm::vec3> positions = cameraPositionKeys();
    const std::vector<glm::vec3> directions = cameraDirectionKeys();
    ASSERT_EQ(positions.size(), 91u);
    ASSERT_EQ(directions.size(), 87u);
    // The indexes sit at the edges of runs of equal keys: positions 9 and 11 are alike and 12 is
    // the next key, directions 0 and 15 are alike and 16 differs. A run one key too short or too
    // long shifts everything after it.
    const Case cases[] = {
        {"position", 0, {-446.95f, 104.24f, 70.53f}},  {"position", 1, {-436.95f, 104.24f, 70.53f}},
        {"position", 9, {-370.02f, 113.99f, 66.87f}},  {"position", 11, {-370.02f, 113.99f, 66.87f}},
        {"position", 12, {-361.54f, 115.21f, 67.27f}}, {"position", 21, {-144.21f, 5.24f, 66.51f}},
        {"position", 31, {-144.21f, 5.24f, 66.51f}},   {"position", 48, {-109.15f, 4.54f, 20.23f}},
        {"position", 86, {85.13f, 6.57f, 84.27f}},     {"position", 90, {86.13f, 16.57f, 123.73f}},
        {"direction", 0, {0.99f, 0.096f, 0}},          {"direction", 15, {0.99f, 0.096f, 0}},
        {"direction", 16, {0.85f, -0.5f, -0.08f}},     {"direction", 55, {0.019f, -0.117f, -0.99f}},
        {"direction", 72, {0.144f, -0.33f, -0.92f}},   {"direction", 86, {0.04f, -0.17f, -0.98f}},
    };
    for (const Case& c : cases) {
        const std::vector<glm::vec3>& keys = std::string(c.table) == "position" ? positions : directions;
        EXPECT_EQ(keys[c.index], c.key) << c.table << " key " << c.index;
    }
}

TEST_F(MainCameraTest, ProjectionFollowsTheWindowSettings) {
    // Half of the 50 degree field of view; the expected depth terms below use a near plane of 0.01
    // and a far plane of 200.
    const double tan25 = std::tan(25.0 * M_PI / 180.0);
    const glm::mat4 p = mainCamera.projectionMatrix();
    EXPECT_FLOAT_EQ(p[0][0], static_cast<float>(1.0 / ((1920.0 / 1080.0) * tan25)));
    EXPECT_FLOAT_EQ(p[1][1], static_cast<float>(1.0 / tan25));
    EXPECT_FLOAT_EQ(p[2][2], static_cast<float>(-(200.0 + 0.01) / (200.0 - 0.01)));
    EXPECT_EQ(p[2][3], -1.0f);
    EXPECT_FLOAT_EQ(p[3][2], static_cast<float>(-2.0 * 200.0 * 0.01 / (200.0 - 0.01)));
    EXPECT_EQ(mainCamera.projection, p);

    // Read at every call: a square window gives a square projection.
    WINDOW_WIDTH = 1000;
    WINDOW_HEIGHT = 1000;
    const glm::mat4 square = mainCamera.projectionMatrix();
    EXPECT_EQ(square[0][0], square[1][1]);
}

// The aspect follows the framebuffer handed to the driver (the window's, or an
// offscreen target's); before any (the settings only) it is the configured
// window's. A framebuffer without pixels keeps the configured aspect so the
// matrix stays finite.
TEST_F(MainCameraTest, AspectFollowsTheHandedFramebuffer) {
    // 640 x 360 is the fallback the cases without usable pixels must return to.
    WINDOW_WIDTH = 640;
    WINDOW_HEIGHT = 360;
    const struct {
        const char* name;
        bool handed;
        int width, height;
        float aspect;
    } cases[] = {
        {"none handed: the settings", false, 0, 0, 640.0f / 360.0f},
        {"resized wider", true, 960, 360, 960.0f / 360.0f},
        {"HiDPI, twice the window", true, 1280, 720, 640.0f / 360.0f},
        {"tiled into a tall strip", true, 300, 900, 300.0f / 900.0f},
        {"minimised to nothing", true, 0, 0, 640.0f / 360.0f},
        {"no height", true, 640, 0, 640.0f / 360.0f},
    };
    const float tan25 = std::tan(25.0f * 0.017453292f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts afresh: the minimised one expects 640/360, not the 300/900 of the strip
        // before it.
        resetMainCamera();
        SceneDriver driver;
        if (c.handed)
            driver.followFramebuffer({c.width, c.height});
        const glm::mat4 p = mainCamera.projectionMatrix();
        // Only the horizontal scale depends on the aspect: 960 x 360 gives 1 / (2.667 x 0.4663),
        // about 0.804, while the vertical scale stays near 2.145.
        EXPECT_NEAR(p[0][0], 1.0f / (c.aspect * tan25), 1e-5f);
        EXPECT_NEAR(p[1][1], 1.0f / tan25, 1e-5f);
        // What the lit pass draws at.
        const FramebufferSize lit = driver.framebufferSize();
        // The size is passed on as handed, even 640 x 0; just the aspect falls back to the
        // settings, and hasArea() tells the two situations apart.
        EXPECT_EQ(lit.width, c.handed ? c.width : 640);
        EXPECT_EQ(lit.height, c.handed ? c.height : 360);
        EXPECT_EQ(lit.hasArea(), !c.handed || (c.width > 0 && c.height > 0));
    }
}

TEST(CubeMapCamera, ProjectsASquareNinetyDegreeVolume) {
    CubeMapCamera camera({1, 2, 3});
    // A new cube camera has no direction until setFace picks one.
    EXPECT_EQ(camera.front, glm::vec3(0));
    const glm::mat4 p = camera.projectionMatrix();
    // Half of 90 degrees has tangent 1, so both scales are 1 and six such views meet edge to edge
    // around a point.
    EXPECT_NEAR(p[0][0], 1.0f, 1e-6f);
    EXPECT_EQ(p[0][0], p[1][1]);
    EXPECT_FLOAT_EQ(p[2][2], static_cast<float>(-(1000.0 + 0.1) / (1000.0 - 0.1)));
    EXPECT_FLOAT_EQ(p[3][2], static_cast<float>(-2.0 * 1000.0 * 0.1 / (1000.0 - 0.1)));
    EXPECT_EQ(camera.projection, p);
}

TEST(Camera, BaseProjectionReturnsTheStoredMatrix) {
    Camera camera({0, 0, 0});
    camera.projection = glm::mat4(2.0f);
    EXPECT_EQ(camera.projectionMatrix(), glm::mat4(2.0f));
}

TEST(Camera, UpdateVectorsNormalisesTheDirection) {
    Camera camera({0, 0, 0});
    camera.yaw = 45;
    camera.pitch = 30;
    camera.updateVectors();
    EXPECT_NEAR(glm::length(camera.front), 1.0f, 1e-6f);
    // cos 30 x cos 45 is about 0.612, sin 30 is 0.5 and cos 30 x sin 45 is again about 0.612; the
    // angles are written in radians here.
    expectNear(camera.front, {std::cos(0.5235988f) * std::cos(0.7853982f), 0.5f,
                              std::cos(0.5235988f) * std::sin(0.7853982f)});
}

struct FaceCase {
    int face;
    glm::vec3 front, up;
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const FaceCase& c, std::ostream* os) { *os << "face " << c.face; }

class CubeFace : public testing::TestWithParam<FaceCase> {};

TEST_P(CubeFace, LooksAlongTheFaceAxis) {
    CubeMapCamera camera({5, 6, 7});
    camera.setFace(GetParam().face);
    expectNear(camera.front, GetParam().front);
    EXPECT_EQ(camera.up, GetParam().up);
    // Exact equality works because the expected matrix is built from the camera's own, already
    // rounded vectors.
    EXPECT_EQ(camera.view, glm::lookAt(camera.position, camera.position + camera.front, camera.up));
}

// The faces follow OpenGL's cube map order: +X, -X, +Y, -Y, +Z, -Z. The two Y faces take their up
// vector along Z, since one along Y would be parallel to the view direction.
INSTANTIATE_TEST_SUITE_P(Faces, CubeFace,
                         testing::Values(FaceCase{0, {1, 0, 0}, {0, -1, 0}}, FaceCase{1, {-1, 0, 0}, {0, -1, 0}},
                                         FaceCase{2, {0, 1, 0}, {0, 0, 1}}, FaceCase{3, {0, -1, 0}, {0, 0, -1}},
                                         FaceCase{4, {0, 0, 1}, {0, -1, 0}}, FaceCase{5, {0, 0, -1}, {0, -1, 0}}),
                         [](const testing::TestParamInfo<FaceCase>& info) {
                             return "Face" + std::to_string(info.param.face);
                         });

TEST(CubeMapCamera, OutOfRangeFaceKeepsAnglesAndUp) {
    for (int face : {6, -1}) {
        CubeMapCamera camera({0, 0, 0});
        // Leaves pitch at 0; yaw and up are then overwritten, so values kept by the second call
        // can be told from table entries.
        camera.setFace(0);
        camera.yaw = 30;  // a pose no face table entry has
        camera.up = {0, 1, 0};
        camera.setFace(face);
        EXPECT_EQ(camera.yaw, 30.0f) << face;
        EXPECT_EQ(camera.pitch, 0.0f) << face;
        EXPECT_EQ(camera.up, glm::vec3(0, 1, 0)) << face;
        // front and view are still refreshed from the kept angles.
        expectNear(camera.front, {std::cos(0.5235988f), 0, std::sin(0.5235988f)});
        EXPECT_EQ(camera.view, glm::lookAt(camera.position, camera.position + camera.front, camera.up)) << face;
    }
}

TEST_F(MainCameraTest, PathPreparationFollowsTheMovementSetting) {
    struct Case {
        int automatic;
        double speed;
        size_t positions, directions;
        const char* output;
    };
    // The counts fit 42 points for each of three fewer spans than keys: (91 - 3) x 42 = 3696 and
    // (87 - 3) x 42 = 3528. Doubling the speed halves them to 21 points a span.
    const Case cases[] = {
        {1, 0.025, 3696, 3528, "interpList: 3696\ninterpList: 3528\n"},
        {1, 0.05, 1848, 1764, "interpList: 1848\ninterpList: 1764\n"},
        {0, 0.025, 0, 0, ""},
    };
    for (const Case& c : cases) {
        resetProcessState();
        AUTOMATIC_CAMERA_MOVEMENT = c.automatic;
        CAMERA_MOVEMENT_SPEED = c.speed;
        testing::internal::CaptureStdout();
        // The driver is a temporary: the paths it prepares are kept in mainCamera and outlive it.
        SceneDriver().prepareCameraPaths();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        EXPECT_EQ(mainCamera.positionPath.size(), c.positions);
        EXPECT_EQ(mainCamera.directionPath.size(), c.directions);
        // Preparing the paths must not yet move the camera; it stays at its start pose.
        EXPECT_EQ(mainCamera.position, glm::vec3(0, 10, 0));
    }
}

}  // namespace
