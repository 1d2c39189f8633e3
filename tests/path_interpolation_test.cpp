/*
 * Pins down what interpolatePath makes of a list of keys: how many points, which of them match a
 * key bit for bit, and how those in between round. Segment s runs from key s + 1 to key s + 2, so
 * n keys give n - 3 segments, and no segment starts or ends on the first or last key. The points
 * of all segments follow one another in a single list. Every call goes through one helper that
 * catches the count the function prints.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "camera/camera_route.h"
#include "camera/path_interpolation.h"
#include "scene/firefly_key_points.h"

namespace {

using Keys = std::vector<glm::vec3>;

// Stricter than ==: 0.0 and -0.0 are equal as floats but differ here. A vec3 is three packed
// floats, so no padding bytes can upset the comparison.
bool sameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::memcmp(&a, &b, sizeof(glm::vec3)) == 0;
}

// Four keys on the x axis: the middle segment runs from 1 to 2.
const Keys kLineKeys = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};

// Any other name, "line" among them, gives the four-key line.
Keys keysNamed(const std::string& name) {
    if (name == "position") return cameraPositionKeys();
    if (name == "direction") return cameraDirectionKeys();
    if (name == "firefly") return fireflyKeyPoints;
    return kLineKeys;
}

// gtest allows one stdout capture at a time, so a caller must not hold its own around this call.
Keys interpolateQuietly(const Keys& keys, float step, std::string* output = nullptr) {
    testing::internal::CaptureStdout();
    Keys path = interpolatePath(keys, step);
    const std::string printed = testing::internal::GetCapturedStdout();
    if (output) *output = printed;
    return path;
}

struct LengthCase {
    const char* keys;
    float step;
    size_t points;
};

// gtest finds this through the argument's type, so it has to stay in that type's namespace.
// Without it a failure would show the struct's raw bytes.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.keys << " keys, step " << c.step; }

class PathLength : public testing::TestWithParam<LengthCase> {};

TEST_P(PathLength, CountsPointsAndPrintsTheCount) {
    const LengthCase& c = GetParam();
    std::string output;
    const Keys path = interpolateQuietly(keysNamed(c.keys), c.step, &output);
    EXPECT_EQ(path.size(), c.points);
    EXPECT_EQ(output, "interpList: " + std::to_string(c.points) + "\n");
}

// A count is segments times points per segment: the position keys make 88 segments, so 88 * 2 =
// 176 at step 1, 88 * 21 = 1848 at 0.05 and 88 * 42 = 3696 at 0.025. Forty steps of 0.025 need
// only 41 points; the 42nd comes from rounding as t is added up, so stepping t in another way can
// change these counts.
INSTANTIATE_TEST_SUITE_P(Routes, PathLength,
                         testing::Values(LengthCase{"position", 0.025f, 3696}, LengthCase{"direction", 0.025f, 3528},
                                         LengthCase{"firefly", 0.025f, 2940}, LengthCase{"position", 0.05f, 1848},
                                         LengthCase{"direction", 0.05f, 1764}, LengthCase{"position", 1.0f, 176},
                                         LengthCase{"direction", 1.0f, 168}, LengthCase{"line", 0.5f, 3},
                                         LengthCase{"line", 0.1f, 11}),
                         [](const testing::TestParamInfo<LengthCase>& info) {
                             // The count keeps the names apart where the same keys run at several
                             // steps. The step itself has a decimal point, which a gtest name
                             // cannot hold.
                             return std::string(info.param.keys) + "_" + std::to_string(info.param.points);
                         });

// Inputs that must give an empty path at once, never a hang or runaway growth.
struct EmptyCase {
    const char* name;
    Keys keys;
    float step;
};

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class EmptyPath : public testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyPath, PrintsZero) {
    std::string output;
    EXPECT_TRUE(interpolateQuietly(GetParam().keys, GetParam().step, &output).empty());
    EXPECT_EQ(output, "interpList: 0\n");
}

// Three keys are one short of a single segment. A NaN step fails every ordered comparison, so a
// check such as step <= 0 alone would let it through. With 1e-9, t sticks at 1/32: the floats
// there are about 3.7e-9 apart, so the sum rounds back to 1/32.
INSTANTIATE_TEST_SUITE_P(
    BadInput, EmptyPath,
    testing::Values(EmptyCase{"NoKeys", {}, 0.025f},
                    EmptyCase{"ThreeKeys", {kLineKeys.begin(), kLineKeys.end() - 1}, 0.025f},
                    EmptyCase{"ZeroStep", cameraPositionKeys(), 0.0f},
                    EmptyCase{"NegativeStep", cameraPositionKeys(), -0.025f},
                    EmptyCase{"NanStep", cameraPositionKeys(), std::numeric_limits<float>::quiet_NaN()},
                    EmptyCase{"NegativeInfiniteStep", cameraPositionKeys(), -std::numeric_limits<float>::infinity()},
                    // t would stop growing before it reached 1.
                    EmptyCase{"StepBelowFloatResolution", kLineKeys, 1e-9f}),
    [](const testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

TEST(InterpolatePath, FourKeysAtHalfStepSampleBothEndsAndTheMiddle) {
    const Keys path = interpolateQuietly(kLineKeys, 0.5f);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_TRUE(sameBits(path[0], kLineKeys[1]));
    EXPECT_FLOAT_EQ(path[1].x, 1.5f);
    EXPECT_TRUE(sameBits(path[2], kLineKeys[2]));
}

// At t = 0 the curve must give key 1 alone; any trace of a neighbouring key would change the bits.
TEST(InterpolatePath, StartsExactlyOnKeyOne) {
    for (const char* name : {"position", "direction", "firefly"}) {
        const Keys keys = keysNamed(name);
        EXPECT_TRUE(sameBits(interpolateQuietly(keys, 0.025f).front(), keys[1])) << name;
    }
}

// The end-of-route test compares the camera with key 86 for exact equality.
struct KeyIndexCase {
    float step;
    size_t index;
};

void PrintTo(const KeyIndexCase& c, std::ostream* os) { *os << "step " << c.step << ", index " << c.index; }

class EndPointIndex : public testing::TestWithParam<KeyIndexCase> {};

TEST_P(EndPointIndex, HoldsPositionKey86BitForBit) {
    const Keys path = interpolateQuietly(cameraPositionKeys(), GetParam().step);
    ASSERT_GT(path.size(), GetParam().index);
    // Written out as well as read from the key list, so that an edit to key 86 fails here too.
    const glm::vec3 endPoint(85.13f, 6.57f, 84.27f);
    EXPECT_TRUE(sameBits(path[GetParam().index], endPoint));
    EXPECT_TRUE(sameBits(path[GetParam().index], cameraPositionKeys()[86]));
}

// Key 86 starts segment 85, so its index is 85 times the points per segment: 85 * 42 = 3570 and 85
// * 21 = 1785.
INSTANTIATE_TEST_SUITE_P(Steps, EndPointIndex, testing::Values(KeyIndexCase{0.025f, 3570}, KeyIndexCase{0.05f, 1785}),
                         [](const testing::TestParamInfo<KeyIndexCase>& info) {
                             return "Index" + std::to_string(info.param.index);
                         });

// At step 1 a segment is just its two ends, t = 0 and t = 1, so a key shared by two segments
// appears twice in a row: key 2 is both path[1] and path[2].
TEST(InterpolatePath, UnitStepPutsEveryInteriorKeyOnASegmentBoundary) {
    const Keys keys = cameraPositionKeys();
    const Keys path = interpolateQuietly(keys, 1.0f);
    for (size_t segment = 0; segment + 3 < keys.size(); ++segment) {
        EXPECT_TRUE(sameBits(path[2 * segment], keys[segment + 1])) << "segment " << segment;
        EXPECT_TRUE(sameBits(path[2 * segment + 1], keys[segment + 2])) << "segment " << segment;
    }
}

// Bit patterns from an independent evaluation of the weights and the sum in
// 32-bit float, in the fixed order. These two points move if the sum is
// reordered, if products are fused into the sums or if the weights are kept wider.
TEST(InterpolatePath, MidSegmentPointsRoundAsSinglePrecisionInFixedOrder) {
    struct Case {
        size_t index;
        uint32_t x, y, z;
    };
    const Keys path = interpolateQuietly(cameraPositionKeys(), 0.025f);
    const Case cases[] = {{15, 0xC3D8B25Du, 0x42D44BB6u, 0x428C1A87u}, {21, 0xC3D80003u, 0x42D6588Bu, 0x428B94FFu}};
    for (const Case& c : cases) {
        // Compared as integers because a change in the last bit must fail; EXPECT_FLOAT_EQ would
        // accept a difference of four units in the last place.
        uint32_t bits[3];
        std::memcpy(bits, &path.at(c.index), sizeof bits);
        EXPECT_EQ(bits[0], c.x) << "index " << c.index;
        EXPECT_EQ(bits[1], c.y) << "index " << c.index;
        EXPECT_EQ(bits[2], c.z) << "index " << c.index;
    }
}

TEST(InterpolatePath, LastPointsOvershootTheirFinalKeySlightly) {
    struct Case {
        const char* keys;
        glm::vec3 last;
    };
    // The 42nd point of a segment at this step lies near t = 1.025, past the key at t = 1, so the
    // path does not stop on a key.
    for (const Case& c : {Case{"position", {86.14f, 16.66f, 123.96f}}, Case{"firefly", {83.82f, 10.29f, 65.86f}}}) {
        const glm::vec3 last = interpolateQuietly(keysNamed(c.keys), 0.025f).back();
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(last[axis], c.last[axis], 0.01f) << c.keys << " axis " << axis;
    }
}

}  // namespace
