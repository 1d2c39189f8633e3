// Tier 4: the timeline's jumps. A jump to step N, from above or below, must
// give the frame the capture tool renders at N: a driver fresh from start-up
// stepped forward to N. Frames are compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "frame/flight_end.h"
#include "frame/scene_driver.h"
#include "camera/camera.h"
#include "headless_demo.h"
#include "offscreen_frame.h"
#include "shared_scene.h"
#include "targets/offscreen_target.h"
#include "test_support.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Steps that tell the state apart: 0 (the firefly's light still below it,
// the camera not on its route yet), the firefly over the meadow, the step
// before the camera reaches the route's end and the fade starts (3571), one
// after, and deep in the fade.
const int kComparedSteps[] = {0, 700, 3570, 3571, 3600};

struct Jump {
    int from;
    int to;
};

// From above (back over the end latch and the fog's drift) and from below
// after an earlier jump back.
const Jump kJumps[] = {
    {500, 0}, {1200, 700}, {300, 700}, {3700, 3570}, {3571, 3570}, {3899, 3600}, {0, 3600}, {3570, 3571},
};

class Timeline : public testing::Test {
protected:
    void SetUp() override {
        beginHeadlessDemo(kWidth, kHeight);
        runDir_.emplace(SKALDMARK_RUN_DIR);
        std::string error;
        driver_ = sharedScene(error);
        ASSERT_NE(driver_, nullptr) << error;
        ASSERT_TRUE(target_.create(kWidth, kHeight, error)) << error;
    }
    void TearDown() override { resetProcessState(); }

    Frame frameAt(int step) {
        driver_->stepTo(static_cast<unsigned long>(step));
        renderDemoFrame(*driver_, target_);
        return target_.read();
    }

    std::optional<ScopedWorkingDirectory> runDir_;
    SceneDriver* driver_ = nullptr;  // the process's shared scene
    OffscreenTarget target_;
};

TEST_F(Timeline, AJumpGivesTheCapturedFrameFromAboveAndBelow) {
    // The capture tool's frames: one driver from start-up, forward only.
    std::map<int, Frame> captured;
    for (int step : kComparedSteps)
        captured[step] = frameAt(step);
    ASSERT_NE(captured[3570].rgb, captured[3571].rgb) << "the fade's first step must show";

    for (const Jump& jump : kJumps) {
        frameAt(jump.from);
        const Frame frame = frameAt(jump.to);
        EXPECT_EQ(driver_->stepsTaken(), static_cast<unsigned long>(jump.to));
        EXPECT_TRUE(frame.rgb == captured[jump.to].rgb)
            << "step " << jump.to << " reached from " << jump.from << " is not the captured frame";
    }
}

TEST_F(Timeline, OneStepForwardThenBackGivesTheSameFrame) {
    for (int step : {0, 1500, 3570}) {
        const Frame before = frameAt(step);
        frameAt(step + 1);
        EXPECT_TRUE(frameAt(step).rgb == before.rgb) << "step " << step << " after one step forward and back";
    }
}

// A camera without a route (the free or still camera) is where the viewer
// put it: a jump back restores the scene around it, never its pose.
TEST_F(Timeline, AJumpBackLeavesACameraWithoutARouteWhereItIs) {
    mainCamera.positionPath.clear();
    mainCamera.directionPath.clear();
    driver_->stepTo(600);
    const glm::vec3 position(12.0f, 7.0f, -30.0f), front(0.0f, 0.0f, -1.0f);
    mainCamera.position = position;
    mainCamera.front = front;
    driver_->stepTo(100);
    EXPECT_EQ(driver_->stepsTaken(), 100ul);
    EXPECT_EQ(mainCamera.position, position);
    EXPECT_EQ(mainCamera.front, front);
}

// Not a limit, a figure for docs/performance.md: the longest jump's state
// change (back from the end to the end again) on this machine.
TEST_F(Timeline, ReportsTheLongestJumpsTime) {
    const unsigned long last = static_cast<unsigned long>(defaultLastStep(mainCamera.positionPath));
    driver_->stepTo(last);
    double slowest = 0;
    for (int round = 0; round < 5; ++round) {
        driver_->stepTo(last);
        const auto start = std::chrono::steady_clock::now();
        driver_->stepTo(last - 1);  // back to the start, then every step again
        const auto end = std::chrono::steady_clock::now();
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::cout << "Longest jump (to step " << last - 1 << " from " << last << "): " << slowest << " ms" << std::endl;
    EXPECT_EQ(driver_->stepsTaken(), last - 1);
}

}  // namespace
