/*
 * Checks how a Frustum derives its six planes from a camera or a point, and how it culls boxes
 * against them. The fixture updates one frustum from a camera with a known pose, and its tests
 * read the planes directly or pass boxes through isBoxVisible. The later tests set planes by hand,
 * leave them out, or update from cube-map faces. Throughout, a point is inside a plane when a*x +
 * b*y + c*z + d is zero or more, so the normals point into the view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "camera/camera.h"
#include "camera/frustum.h"
#include "test_support.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The order in which updateFromCamera stores the planes. If that order changes this list must
// follow, or the tests below read the wrong plane.
enum PlaneIndex { kRight, kLeft, kBottom, kTop, kFar, kNear };

// A main camera at the origin looking down negative z with the default window.
class ReferenceFrustum : public testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        camera.position = {0, 0, 0};
        camera.front = {0, 0, -1};
        camera.up = {0, 1, 0};
        // The update comes after the pose is set, since the planes are computed from the camera as
        // it stands at the call.
        returned = frustum.updateFromCamera(camera);
    }
    void TearDown() override { resetProcessState(); }

    MainCamera camera;
    Frustum frustum;
    // Points into frustum's own array, so there is nothing to free.
    const Plane* returned = nullptr;
};

TEST_F(ReferenceFrustum, UpdateStoresNormalisedPlanesAndRefreshesTheCamera) {
    EXPECT_TRUE(frustum.hasPlanes);
    EXPECT_EQ(returned, frustum.planes);
    // With unit normals the plane equation yields a distance in world units, which is what makes
    // the d values of the near and far planes readable as depths.
    for (const Plane& p : frustum.planes) EXPECT_NEAR(std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c), 1.0f, 1e-6f);
    EXPECT_EQ(camera.view, glm::mat4(1.0f));  // looking down -z from the origin
    // The update also refreshes the camera's matrices. A new MainCamera gives the projection to
    // compare with.
    EXPECT_EQ(camera.projection, MainCamera().projectionMatrix());
}

TEST_F(ReferenceFrustum, NearAndFarPlanesFaceEachOther) {
    const Plane& nearPlane = frustum.planes[kNear];
    EXPECT_NEAR(nearPlane.a, 0.0f, 1e-6f);
    EXPECT_NEAR(nearPlane.b, 0.0f, 1e-6f);
    // Inside means -z - 0.01 >= 0, so z is at most -0.01.
    EXPECT_FLOAT_EQ(nearPlane.c, -1.0f);
    EXPECT_NEAR(nearPlane.d, -0.01f, 1e-5f);  // the plane z = -0.01

    const Plane& farPlane = frustum.planes[kFar];
    EXPECT_NEAR(farPlane.a, 0.0f, 1e-6f);
    EXPECT_NEAR(farPlane.b, 0.0f, 1e-6f);
    // Inside means z + 200.2 >= 0, so the view reaches to about z = -200.2.
    EXPECT_FLOAT_EQ(farPlane.c, 1.0f);
    // 200 in exact arithmetic; single precision puts it a little further out.
    EXPECT_NEAR(farPlane.d, 200.2f, 0.05f);
}

TEST_F(ReferenceFrustum, SidePlanesOpenAwayFromTheViewAxis) {
    // Right plane's normal points left and into the view, left plane's the opposite way.
    EXPECT_LT(frustum.planes[kRight].a, 0.0f);
    EXPECT_GT(frustum.planes[kLeft].a, 0.0f);
    // In the same way the bottom plane's normal leans up and the top plane's leans down.
    EXPECT_GT(frustum.planes[kBottom].b, 0.0f);
    EXPECT_LT(frustum.planes[kTop].b, 0.0f);
}

struct BoxCase {
    const char* name;
    glm::vec3 min, max;
    bool visible;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoxAgainstReference : public ReferenceFrustum, public testing::WithParamInterface<BoxCase> {};

TEST_P(BoxAgainstReference, IsCulledOnlyWhenWhollyOutside) {
    EXPECT_EQ(frustum.isBoxVisible(GetParam().min, GetParam().max), GetParam().visible);
}

// A box is culled when all its corners fail the same plane. The straddling box has corners on both
// sides of the left plane and stays. Comparisons with NaN are false, so NaN corners count as
// outside and that box goes.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxAgainstReference,
    testing::Values(BoxCase{"BehindTheCamera", {-1, -1, 1}, {1, 1, 2}, false},
                    BoxCase{"AroundTheCamera", {-1, -1, -1}, {1, 1, 1}, true},
                    BoxCase{"AheadOnTheAxis", {-1, -1, -20}, {1, 1, -10}, true},
                    BoxCase{"BeyondTheFarPlane", {-1, -1, -400}, {1, 1, -300}, false},
                    BoxCase{"FarToTheRight", {500, -1, -20}, {600, 1, -10}, false},
                    BoxCase{"FarAbove", {-1, 500, -20}, {1, 600, -10}, false},
                    BoxCase{"StraddlingTheLeftPlane", {-100, -1, -20}, {0, 1, -10}, true},
                    BoxCase{"NaNCorners", {kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}, false}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST(Frustum, WithoutPlanesEveryBoxIsVisible) {
    const Frustum frustum;
    EXPECT_FALSE(frustum.hasPlanes);
    EXPECT_TRUE(frustum.isBoxVisible({-1, -1, 1}, {1, 1, 2}));
    EXPECT_TRUE(frustum.isBoxVisible({1e30f, 1e30f, 1e30f}, {1e30f, 1e30f, 1e30f}));
    // The same NaN box that a frustum with planes culls is visible here, so hasPlanes has to be
    // looked at before any corner is.
    EXPECT_TRUE(frustum.isBoxVisible({kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}));
}

TEST(Frustum, CornerOnAPlaneCountsAsInside) {
    // Six copies of the half-space x >= 0: only the x coordinate decides.
    Frustum frustum;
    for (Plane& p : frustum.planes) p = Plane{1, 0, 0, 0};
    frustum.hasPlanes = true;
    // The largest x is 0 and lies exactly on the plane. There is no tolerance: -1e-30 in the next
    // check is already outside.
    EXPECT_TRUE(frustum.isBoxVisible({-2, 0, 0}, {0, 1, 1}));
    EXPECT_FALSE(frustum.isBoxVisible({-2, 0, 0}, {-1e-30f, 1, 1}));
}

TEST(Frustum, CubeFaceCullsWithItsOwnVolume) {
    // A box on +x is seen by the +x face of a cube-map camera and not by the -x face.
    CubeMapCamera camera({0, 0, 0});
    Frustum frustum;
    const glm::vec3 min(9, -1, -1), max(11, 1, 1);
    // Face 0 looks along +x and face 1 along -x.
    camera.setFace(0);
    frustum.updateFromCamera(camera);
    EXPECT_TRUE(frustum.isBoxVisible(min, max));
    camera.setFace(1);
    // The frustum keeps the planes of the last update, so turning the camera has no effect on
    // culling until it is updated again.
    frustum.updateFromCamera(camera);
    EXPECT_FALSE(frustum.isBoxVisible(min, max));
}

// The light's reach around (10, 20, 30) with a far plane of 100: the cube
// from (-90, -80, -70) to (110, 120, 130), whatever direction the box lies in.
TEST(Frustum, AroundAPointHoldsWhatTheSixCubeFacesReach) {
    Frustum frustum;
    frustum.updateAroundPoint({10, 20, 30}, 100);
    EXPECT_TRUE(frustum.hasPlanes);
    // Each limit is the point's coordinate plus or minus 100. The box ending at z = -70 = 30 - 100
    // touches the face and is kept, while the one ending at -71 is culled.
    const BoxCase cases[] = {
        {"around the point", {9, 19, 29}, {11, 21, 31}, true},
        {"behind every camera direction, near", {-50, -50, -50}, {-40, -40, -40}, true},
        {"straddling +x", {100, 0, 0}, {200, 1, 1}, true},
        {"touching -z on its face", {0, 0, -80}, {1, 1, -70}, true},
        {"beyond +x", {111, 0, 0}, {200, 1, 1}, false},
        {"beyond -x", {-200, 0, 0}, {-91, 1, 1}, false},
        {"beyond +y", {0, 121, 0}, {1, 200, 1}, false},
        {"beyond -y", {0, -200, 0}, {1, -81, 1}, false},
        {"beyond +z", {0, 0, 131}, {1, 1, 200}, false},
        {"beyond -z", {0, 0, -200}, {1, 1, -71}, false},
    };
    for (const BoxCase& c : cases)
        EXPECT_EQ(frustum.isBoxVisible(c.min, c.max), c.visible) << c.name;
}

}  // namespace
