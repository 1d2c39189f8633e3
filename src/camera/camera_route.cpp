/*
 * Stores the camera's key positions and view directions as run-length tables and expands them into
 * one vector element per key index. The tables are checked at compile time, so a slip in the
 * numbering stops the build instead of shifting every later key. The two public functions run the
 * same expansion over their own table and hand the caller a fresh vector, which MainCamera's
 * constructor keeps as its keys.
 */
#include "camera/camera_route.h"

#include <iterator>

namespace {

// One row of a key table: keys first..last all share the same value. Plain
// floats keep the tables constant-initialised, so mainCamera can read them
// during static initialisation.
struct KeyRun {
    // Both ends are inclusive, so {21, 31} stands for 11 keys and a single key has first equal to
    // last.
    int first, last;
    float x, y, z;
};

// Once interpolatePathQuietly expands these keys, the first and last only shape the curve: the
// path runs from key 1 to key 89. A segment stands still when all four keys it blends are equal,
// so the 11 equal keys 21 to 31 give 8 motionless segments, and the segments at either end of the
// run still drift a little. Shortening a run to three keys or fewer leaves no motionless segment
// at all.
constexpr KeyRun kPositionRuns[] = {
    {0, 0, -446.95f, 104.24f, 70.53f},
    {1, 1, -436.95f, 104.24f, 70.53f},
    {2, 2, -427.68f, 109.83f, 68.89f},
    {3, 3, -419.02f, 110.39f, 66.87f},
    {4, 4, -411.68f, 111.0f, 66.87f},
    {5, 5, -403.02f, 111.0f, 66.87f},
    {6, 6, -395.02f, 111.15f, 66.87f},
    {7, 7, -387.02f, 111.55f, 66.87f},
    {8, 8, -379.02f, 112.39f, 66.87f},
    {9, 11, -370.02f, 113.99f, 66.87f},
    {12, 12, -361.54f, 115.21f, 67.27f},
    {13, 13, -351.54f, 115.21f, 67.27f},
    {14, 14, -311.28f, 118.12f, 67.37f},
    {15, 15, -287.18f, 118.12f, 67.37f},
    {16, 16, -230.95f, 66.75f, 67.34f},
    {17, 17, -174.92f, 26.75f, 64.34f},
    {18, 18, -159.02f, 13.75f, 62.34f},
    {19, 19, -155.21f, 5.24f, 66.51f},
    {20, 20, -149.21f, 5.24f, 66.51f},
    {21, 31, -144.21f, 5.24f, 66.51f},
    {32, 32, -125.55f, 5.5f, 55.41f},
    {33, 33, -109.56f, 5.5f, 52.13f},
    {34, 34, -82.3f, 10.34f, 34.36f},
    {35, 40, -102.1f, 3.75f, 23.9f},
    {41, 41, -104.44f, 6.8f, 23.42f},
    {42, 48, -109.15f, 4.54f, 20.23f},
    {49, 49, -105.55f, 4.95f, 19.41f},
    {50, 50, -97.41f, 10.15f, 39.96f},
    {51, 51, -57.32f, 17.95f, 66.5f},
    {52, 55, -17.18f, 22.3f, 91.93f},
    {56, 57, 21.39f, 9.51f, 30.65f},
    {58, 60, 27.31f, 5.39f, 24.51f},
    {61, 61, 37.28f, 6.58f, 21.64f},
    {62, 62, 41.95f, 6.58f, 31.58f},
    {63, 65, 47.0f, 6.58f, 44.8f},
    {66, 66, 54.08f, 4.19f, 47.59f},
    {67, 67, 61.08f, 4.19f, 51.59f},
    {68, 68, 62.08f, 4.19f, 52.59f},
    {69, 69, 69.13f, 6.64f, 59.59f},
    {70, 70, 84.45f, 5.49f, 65.43f},
    {71, 77, 84.45f, 8.3f, 65.43f},
    {78, 78, 84.45f, 6.57f, 65.43f},
    {79, 79, 86.25f, 6.57f, 65.4f},
    {80, 80, 84.9f, 6.57f, 65.4f},
    {81, 81, 83.9f, 6.57f, 65.4f},
    {82, 82, 82.9f, 6.57f, 68.4f},
    {83, 83, 82.9f, 6.57f, 73.27f},
    {84, 84, 85.13f, 6.57f, 73.5f},
    {85, 85, 85.13f, 6.57f, 74.27f},
    {86, 86, 85.13f, 6.57f, 84.27f},  // the end point that starts the fade-out
    {87, 87, 85.13f, 7.57f, 94.27f},
    {88, 88, 85.13f, 8.57f, 104.27f},
    {89, 90, 86.13f, 16.57f, 123.73f},
};

// The vectors are not all of unit length: key 82 has a length of about 0.49. Code that needs a
// unit vector must divide by the length itself, as placeAtRouteStart does before taking the pitch.
// The runs are cut independently of the position table, for example 42 to 47 here against 42 to 48
// there, so inserting a key in one table does not renumber the other.
constexpr KeyRun kDirectionRuns[] = {
    {0, 15, 0.99f, 0.096f, 0.0f},
    {16, 16, 0.85f, -0.5f, -0.08f},
    {17, 17, 0.8f, -0.5f, -0.07f},
    {18, 18, 0.71f, -0.5f, -0.07f},
    {19, 19, 0.97f, -0.16f, -0.14f},
    {20, 20, 0.975f, -0.1f, -0.14f},
    {21, 21, 0.98f, -0.05f, -0.14f},
    {22, 22, 0.98f, 0.03f, -0.14f},
    {23, 23, 0.98f, 0.08f, -0.14f},
    {24, 24, 0.98f, 0.11f, -0.14f},
    {25, 25, 0.98f, 0.17f, -0.14f},
    {26, 26, 0.98f, 0.24f, -0.14f},
    {27, 27, 0.98f, 0.3f, -0.14f},
    {28, 28, 0.98f, 0.41f, -0.14f},
    {29, 29, 0.98f, 0.55f, -0.14f},
    {30, 30, 0.98f, 0.7f, -0.14f},
    {31, 31, 0.75f, 0.5f, -0.14f},
    {32, 32, 0.87f, -0.005f, -0.48f},
    {33, 33, 0.43f, -0.05f, -0.89f},
    {34, 34, -0.84f, -0.18f, -0.49f},
    {35, 40, -0.83f, -0.33f, -0.43f},
    {41, 41, -0.5f, -0.82f, -0.26f},
    {42, 47, -0.75f, -0.34f, -0.55f},
    {48, 48, 0.38f, -0.34f, -0.85f},
    {49, 49, 0.78f, -0.32f, -0.52f},
    {50, 51, 0.95f, -0.11f, 0.27f},
    {52, 55, 0.019f, -0.117f, -0.99f},
    {56, 57, 0.61f, -0.47f, -0.62f},
    {58, 60, 0.62f, -0.43f, -0.64f},
    {61, 61, 0.97f, 0.011f, 0.2f},
    {62, 62, 0.4f, 0.088f, 0.91f},
    {63, 64, 0.25f, -0.36f, 0.89f},
    {65, 65, 0.4f, -0.46f, 0.69f},
    {66, 68, 0.65f, -0.56f, 0.49f},
    {69, 69, 0.99f, -0.03f, 0.07f},
    {70, 70, 0.2f, -0.39f, -0.89f},
    {71, 72, 0.144f, -0.33f, -0.92f},
    {73, 73, 0.79f, -0.13f, -0.58f},
    {74, 74, 0.99f, -0.09f, -0.03f},
    {75, 75, 0.9f, -0.12f, 0.39f},
    {76, 76, 0.09f, -0.11f, 0.98f},
    {77, 77, 0.14f, -0.52f, 0.84f},
    {78, 78, 0.14f, -0.01f, 0.84f},
    {79, 79, -0.05f, -0.01f, 0.84f},
    {80, 80, -0.25f, -0.01f, 0.95f},
    {81, 81, -0.05f, -0.01f, 0.97f},
    {82, 82, 0.48f, -0.01f, 0.11f},
    {83, 83, 0.72f, 0.0f, -0.75f},
    {84, 84, 0.2f, 0.0f, -0.81f},
    {85, 85, -0.1f, 0.0f, -0.99f},
    {86, 86, 0.04f, -0.17f, -0.98f},
};

// The runs must tile the key range without gaps or overlaps.
template <std::size_t N>
constexpr bool runsAreContiguous(const KeyRun (&runs)[N]) {
    // Constexpr so that the static_asserts below can run it; the array is taken by reference to
    // keep its length N.
    for (std::size_t i = 0; i < N; ++i) {
        // The first run must start at 0 and each later one right after its predecessor: after {21,
        // 31} comes 32.
        const int expectedFirst = i == 0 ? 0 : runs[i - 1].last + 1;
        // The second test refuses a run that ends before it starts. Its key count in expandRuns
        // would be zero or, converted to std::size_t, enormous.
        if (runs[i].first != expectedFirst || runs[i].last < runs[i].first) return false;
    }
    return true;
}

static_assert(runsAreContiguous(kPositionRuns), "position key runs must be contiguous");
static_assert(runsAreContiguous(kDirectionRuns), "direction key runs must be contiguous");
// Contiguity alone does not fix where a table ends. Numbering that starts at 0 and ends at 90
// makes exactly 91 keys, so adding or removing a key means changing this number as well as the
// runs after it.
static_assert(std::size(kPositionRuns) > 0 && kPositionRuns[std::size(kPositionRuns) - 1].last == 90,
              "91 position keys");
static_assert(std::size(kDirectionRuns) > 0 && kDirectionRuns[std::size(kDirectionRuns) - 1].last == 86,
              "87 direction keys");

template <std::size_t N>
std::vector<glm::vec3> expandRuns(const KeyRun (&runs)[N]) {
    std::vector<glm::vec3> keys;
    // Because the runs are contiguous from 0, the last index plus one is the total number of keys,
    // and the inserts below need no further allocation.
    keys.reserve(static_cast<std::size_t>(runs[N - 1].last + 1));
    for (const KeyRun& run : runs)
        keys.insert(keys.end(), static_cast<std::size_t>(run.last - run.first + 1), glm::vec3(run.x, run.y, run.z));
    return keys;
}

}  // namespace

// Each call expands the table again, so a caller may change its copy freely; resetMainCamera gets
// the recorded keys back this way.
std::vector<glm::vec3> cameraPositionKeys() {
    return expandRuns(kPositionRuns);
}

std::vector<glm::vec3> cameraDirectionKeys() {
    return expandRuns(kDirectionRuns);
}
