// The hand-steered camera's motion from mouse and key input, without a window.
#include <gtest/gtest.h>

#include <iostream>
#include <ostream>

#include "frame/frame_clock.h"
#include "camera/camera.h"
#include "camera/free_camera.h"
#include "camera/path_interpolation.h"
#include "test_support.h"

namespace {

// Compares component by component, so a failure names the axis that is off.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(actual[axis], expected[axis], tolerance) << "axis " << axis;
}

// The tests work on the global mainCamera, so the process state is reset on both sides of each one
// and no pose leaks into the next.
class FreeCameraTest : public testing::Test {
protected:
    void SetUp() override { resetProcessState(); }
    void TearDown() override { resetProcessState(); }
};

// The free camera's first frame is the flight's: the pose of its first fixed step.
TEST_F(FreeCameraTest, StartsWhereTheFlightStartsLookingAlongItsFirstDirection) {
    // With a null buffer the stream drops what is written to it. Putting the old buffer back also
    // clears the error state that the null one set.
    std::streambuf* quiet = std::cout.rdbuf(nullptr);  // interpolatePath reports its length
    // The step of 0.025 has to agree with the one behind placeAtRouteStart, because the results
    // are compared exactly below.
    const glm::vec3 firstPosition = interpolatePath(mainCamera.positionKeys, 0.025f).front();
    const glm::vec3 firstDirection = interpolatePath(mainCamera.directionKeys, 0.025f).front();
    std::cout.rdbuf(quiet);

    placeAtRouteStart(mainCamera);
    // Exact equality matters for the direction too: the front is kept as the route gives it and is
    // not normalised, unlike the vector rebuilt from the angles further down.
    EXPECT_EQ(mainCamera.position, firstPosition);
    EXPECT_EQ(mainCamera.front, firstDirection);
    EXPECT_TRUE(mainCamera.positionPath.empty()) << "the route itself is not interpolated";

    // Yaw and pitch describe the same direction, so turning starts from it.
    Camera fromAngles = mainCamera;
    // Rebuilds the front from yaw and pitch alone, on a copy so that mainCamera keeps its route
    // direction.
    fromAngles.updateVectors();
    expectNear(fromAngles.front, glm::normalize(firstDirection));
}

// A mouse movement and the angles expected after it, starting from yaw -90 and pitch 0. A pixel
// turns by 0.1 degrees: dx 100 gives -90 + 10 = -80, and dy -150 gives pitch +15 because screen y
// grows downwards.
struct TurnCase {
    const char* name;
    float dx, dy;  // screen pixels, y downwards
    float yaw, pitch;
};

// GoogleTest finds this overload by argument type and prints the case's name in place of its raw
// bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class Turn : public testing::TestWithParam<TurnCase> {};

TEST_P(Turn, MouseMovementTurnsTheCamera) {
    const TurnCase& c = GetParam();
    Camera camera({0, 0, 0});
    camera.updateVectors();  // yaw -90, pitch 0: looking down negative z
    turnCamera(camera, c.dx, c.dy);
    EXPECT_NEAR(camera.yaw, c.yaw, 1e-4f);
    EXPECT_NEAR(camera.pitch, c.pitch, 1e-4f);
    // A second camera set straight to the expected angles supplies the expected front, which shows
    // that turnCamera refreshed the vectors as well as the angles.
    Camera expected({0, 0, 0});
    expected.yaw = c.yaw;
    expected.pitch = c.pitch;
    expected.updateVectors();
    expectNear(camera.front, expected.front);
}

// 5000 pixels would pitch by 500 degrees but end at 89 either way, short of the pole. 3600 pixels
// add 360 degrees, and the resulting yaw of 270 points the same way as the starting -90.
INSTANTIATE_TEST_SUITE_P(Cases, Turn,
                         testing::Values(TurnCase{"Right", 100, 0, -80, 0}, TurnCase{"Left", -300, 0, -120, 0},
                                         TurnCase{"Up", 0, -150, -90, 15}, TurnCase{"Down", 0, 200, -90, -20},
                                         TurnCase{"Diagonal", 50, -50, -85, 5},
                                         TurnCase{"FarUpStopsShortOfVertical", 0, -5000, -90, 89},
                                         TurnCase{"FarDownStopsShortOfVertical", 0, 5000, -90, -89},
                                         TurnCase{"FullTurnsWrap", 3600, 0, 270, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Turn, NoMovementKeepsTheDirectionExactly) {
    Camera camera({0, 0, 0});
    camera.front = {0.99f, 0.096f, 0};  // a route direction, not unit length
    // Rebuilding the front from the angles would replace this vector with one of unit length, so a
    // zero movement has to leave it untouched.
    turnCamera(camera, 0, 0);
    EXPECT_EQ(camera.front, glm::vec3(0.99f, 0.096f, 0));
}

struct MoveCase {
    const char* name;
    float pitch;  // the camera's yaw is -90: looking down negative z
    MoveKeys keys;
    glm::vec3 step;  // world units per fixed step
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

// The arguments are positional, in the order of the assignments below. The rows pass 0 and 1 for
// them.
MoveKeys keys(bool forward, bool back, bool left, bool right, bool up, bool down, bool fast = false) {
    MoveKeys k;
    k.forward = forward, k.back = back, k.left = left, k.right = right, k.up = up, k.down = down, k.fast = fast;
    return k;
}

// The distance covered in one fixed step of 1/60 s at normal speed.
constexpr float kStep = kFreeCameraSpeed / 60.0f;
// Two perpendicular components of this size add up to a vector of length kStep.
const float kDiagonal = kStep / std::sqrt(2.0f);

class Move : public testing::TestWithParam<MoveCase> {};

TEST_P(Move, HeldKeysMoveTheCameraOneStep) {
    const MoveCase& c = GetParam();
    Camera camera({1, 2, 3});
    camera.pitch = c.pitch;
    camera.updateVectors();
    // moveStep returns a displacement. The camera stands at (1, 2, 3), so a result that included
    // its position would fail.
    expectNear(moveStep(camera, c.keys, kFixedStepSeconds), c.step);
}

// At pitch 30 the forward step splits into sin 30 = 0.5 upwards and cos 30 ahead, 0.5235988 being
// 30 degrees in radians. Sideways steps keep their full length at any pitch tested. At -90 the
// front is parallel to the vertical, where a cross product of the two would vanish, yet the left
// key still has to give a full step.
INSTANTIATE_TEST_SUITE_P(
    Cases, Move,
    testing::Values(MoveCase{"Nothing", 0, keys(0, 0, 0, 0, 0, 0), {0, 0, 0}},
                    MoveCase{"Forward", 0, keys(1, 0, 0, 0, 0, 0), {0, 0, -kStep}},
                    MoveCase{"Back", 0, keys(0, 1, 0, 0, 0, 0), {0, 0, kStep}},
                    MoveCase{"Left", 0, keys(0, 0, 1, 0, 0, 0), {-kStep, 0, 0}},
                    MoveCase{"Right", 0, keys(0, 0, 0, 1, 0, 0), {kStep, 0, 0}},
                    MoveCase{"Up", 0, keys(0, 0, 0, 0, 1, 0), {0, kStep, 0}},
                    MoveCase{"Down", 0, keys(0, 0, 0, 0, 0, 1), {0, -kStep, 0}},
                    MoveCase{"FastForward", 0, keys(1, 0, 0, 0, 0, 0, true), {0, 0, -kStep * kFreeCameraFastFactor}},
                    MoveCase{"OppositeKeysCancel", 0, keys(1, 1, 1, 1, 1, 1), {0, 0, 0}},
                    MoveCase{"DiagonalIsNoFaster", 0, keys(1, 0, 0, 1, 0, 0), {kDiagonal, 0, -kDiagonal}},
                    MoveCase{"ForwardFollowsThePitch", 30, keys(1, 0, 0, 0, 0, 0),
                             {0, kStep * 0.5f, -kStep * std::cos(0.5235988f)}},
                    MoveCase{"SidewaysStaysLevel", 60, keys(0, 0, 0, 1, 0, 0), {kStep, 0, 0}},
                    MoveCase{"LookingStraightDownStillStrafes", -90, keys(0, 0, 1, 0, 0, 0), {-kStep, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
