// Tier 4: the time of every pass of the demo's frame, in both measures, and
// a frame handed no timer making no timing call at all.
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <optional>
#include <string>

#include "ui/frame_times.h"
#include "ui/overlay.h"
#include "inspect/pass_timer.h"
#include "targets/scaled_render.h"
#include "frame/scene_driver.h"
#include "targets/offscreen_target.h"
#include "quick_scene.h"
#include "test_support.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kStep = 700;

// Counts the timing calls made while it exists, by wrapping the loaded entry
// points; each call still reaches the driver.
class TimingCallCounter {
public:
    TimingCallCounter() : finish_(glad_glFinish), beginQuery_(glad_glBeginQuery) {
        active_ = this;
        glad_glFinish = [] {
            ++active_->finishes;
            active_->finish_();
        };
        glad_glBeginQuery = [](GLenum target, GLuint id) {
            ++active_->queries;
            active_->beginQuery_(target, id);
        };
    }
    ~TimingCallCounter() {
        glad_glFinish = finish_;
        glad_glBeginQuery = beginQuery_;
        active_ = nullptr;
    }
    TimingCallCounter(const TimingCallCounter&) = delete;
    TimingCallCounter& operator=(const TimingCallCounter&) = delete;

    int finishes = 0;
    int queries = 0;

private:
    static inline TimingCallCounter* active_ = nullptr;
    PFNGLFINISHPROC finish_;
    PFNGLBEGINQUERYPROC beginQuery_;
};

class PassTimes : public testing::Test {
protected:
    void SetUp() override {
        runDir_.emplace(SKALDMARK_RUN_DIR);
        std::string error;
        driver_ = startQuickScene(kWidth, kHeight, error);
        ASSERT_NE(driver_, nullptr) << error;
        window_ = glfwGetCurrentContext();
        ASSERT_TRUE(target_.create(kWidth, kHeight, error)) << error;
        driver_->stepTo(kStep);
    }
    void TearDown() override { resetProcessState(); }

    // One frame as the demo's loop draws it, the overlay over it when given.
    void frame(ScaledRender& scaled, PassTimer* timer, Overlay* overlay = nullptr) {
        driver_->renderFrame(scaled, {target_.framebuffer, {kWidth, kHeight}}, {}, timer);
        if (overlay) {
            TimedPass timed(timer, FramePass::Overlay);
            overlay->draw(times_, OverlayReadings{});
        }
    }

    std::optional<ScopedWorkingDirectory> runDir_;
    GLFWwindow* window_ = nullptr;
    SceneDriver* driver_ = nullptr;  // the process's shared scene
    OffscreenTarget target_;
    FrameTimes times_;
};

TEST_F(PassTimes, EveryPassTakesTimeInBothMeasures) {
    ScaledRender scaled(0.5);  // so that there is a scale-up to time
    Overlay overlay(window_);
    PassTimer timer(true, true);
    frame(scaled, &timer, &overlay);
    timer.collect();
    for (int pass = 0; pass < kFramePassCount; ++pass) {
        const std::string name(framePassName(static_cast<FramePass>(pass)));
        EXPECT_GT(timer.queried().ms[pass], 0.0) << name << ", timer query";
        EXPECT_GT(timer.fencedWall().ms[pass], 0.0) << name << ", fenced wall time";
    }
    EXPECT_EQ(timer.queriesInFlight(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Read straight after its frame, before the renderer can have finished it, a
// frame has queries still out: it is reported only once all of them came
// back, never with the missing passes as 0.
TEST_F(PassTimes, AFrameIsReportedOnlyOnceAllItsQueriesCameBack) {
    ScaledRender scaled(1.0);
    PassTimer timer(true, false);
    const FramePass timed[] = {FramePass::ShadowDepth, FramePass::ShadowFilter, FramePass::Lit,
                               FramePass::EnvironmentObjects};
    const auto expectWhole = [&](const PassDurations& reported, const char* when) {
        if (reported.total() == 0.0)
            return;  // none reported yet
        for (FramePass pass : timed)
            EXPECT_GT(reported[pass], 0.0) << framePassName(pass) << ", " << when;
    };
    bool someStillOut = false;
    for (int frames = 0; frames < 20 && !someStillOut; ++frames) {
        frame(scaled, &timer);
        timer.collect();
        someStillOut = timer.queriesInFlight() > 0;
        expectWhole(timer.queried(), "read at once");
    }
    ASSERT_TRUE(someStillOut) << "every query had come back at once, so nothing here was held back";
    glFinish();
    timer.collect();
    EXPECT_EQ(timer.queriesInFlight(), 0);
    ASSERT_GT(timer.queried().total(), 0.0);
    expectWhole(timer.queried(), "after glFinish");
}

// The default frame is the frame of old, call for call: no timer, no timing.
TEST_F(PassTimes, OnlyATimerMakesTimingCallsAndNoneChangesThePicture) {
    ScaledRender scaled(1.0);
    frame(scaled, nullptr);
    const Frame plain = target_.read();

    const struct {
        const char* name;
        bool timed, queries, fenced;
        int expectedQueries;  // shadow depth, filter, lit, environment objects: no scale-up at 1
        bool expectFinishes;
    } cases[] = {
        {"no timer", false, false, false, 0, false},
        {"queries", true, true, false, 4, false},
        {"fenced", true, false, true, 0, true},
    };
    for (const auto& c : cases) {
        PassTimer timer(c.queries, c.fenced);
        int queries = 0, finishes = 0;
        {
            TimingCallCounter counter;
            frame(scaled, c.timed ? &timer : nullptr);
            queries = counter.queries;
            finishes = counter.finishes;
        }
        EXPECT_EQ(queries, c.expectedQueries) << c.name;
        EXPECT_EQ(finishes > 0, c.expectFinishes) << c.name;
        EXPECT_EQ(timer.madeQueries(), c.queries) << c.name;
        EXPECT_TRUE(target_.read().rgb == plain.rgb) << c.name << ": the timed frame differs";
    }
}

}  // namespace
