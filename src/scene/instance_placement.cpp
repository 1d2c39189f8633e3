/*
 * Holds the fixed placements of the shields, the tree and the pines. Scene::drawInstances moves a
 * single copy of the object through a list, undoing each entry after its draw, so an entry whose
 * inverse does not match its scale would distort those that follow.
 */
#include "scene/instance_placement.h"

namespace {

const glm::vec3 kAxisX{1, 0, 0};
const glm::vec3 kAxisY{0, 1, 0};
const glm::vec3 kAxisZ{0, 0, 1};

// Reciprocals of the placement scales as 32-bit quotients, used to undo them.
constexpr float kInverse4 = 0.25f;
constexpr float kInverse5 = 0.2f;
constexpr float kInverse2_5 = 0.4f;
// 1 / 3.3. Unlike 4 and 0.25, this pair is not exact in binary, so the scale is undone only to
// within rounding.
constexpr float kInverse3_3 = 0.30303031f;
constexpr float kInverse1_6 = 0.625f;
constexpr float kInverse4_2 = 0.23809525f;

// Pines stand unrotated. The caller must pass the reciprocal that belongs to `scale`; nothing
// checks the pair.
InstancePlacement pine(glm::vec3 translation, float scale, float inverseScale) {
    return {translation, {}, scale, inverseScale};
}

}  // namespace

// Rotation order matters: the second shield turns 10 degrees about z, then -90 about x, and is
// undone as +90 about x, then -10 about z.
const std::vector<InstancePlacement> shield1Placements = {
    {{-107.61f, -0.2f, 21.79f}, {{-90.0f, kAxisX}}, 4.0f, kInverse4},
    {{89.44f, 1.3f, 69.81f}, {{10.0f, kAxisZ}, {-90.0f, kAxisX}}, 4.0f, kInverse4},
};

// Used for both shield 2 and shield 3, one unit above the second shield 1 placement (y 2.3 against
// 1.3).
const std::vector<InstancePlacement> shield23Placements = {
    {{89.44f, 2.3f, 69.81f}, {{10.0f, kAxisZ}, {-90.0f, kAxisX}}, 4.0f, kInverse4},
};

const std::vector<InstancePlacement> shield4Placements = {
    {{52.5f, 3.0f, 56.87f}, {{180.0f, kAxisY}, {-40.0f, kAxisX}}, 4.0f, kInverse4},
};

const std::vector<InstancePlacement> treePlacements = {
    {{-117.0f, -0.01f, 63.0f}, {}, 5.0f, kInverse5},
};

const std::vector<InstancePlacement> pinePlacements = {
    pine({20, -1.8f, 0}, 5.0f, kInverse5),         pine({-60, -0.5f, -30}, 5.0f, kInverse5),
    pine({-123, -0.4f, 20}, 5.0f, kInverse5),      pine({75, 1.4f, -30}, 5.0f, kInverse5),
    pine({68, -2, 25}, 5.0f, kInverse5),           pine({-100, -1.5f, -40}, 5.0f, kInverse5),
    pine({-65, 0.7f, 0}, 2.5f, kInverse2_5),       pine({15, 1.2f, -20}, 2.5f, kInverse2_5),
    pine({-47, 0.2f, 50}, 2.5f, kInverse2_5),      pine({-60, 0.3f, -80}, 2.5f, kInverse2_5),
    pine({-98, -0.5f, 50}, 2.5f, kInverse2_5),     pine({55, -0.7f, 60}, 3.3f, kInverse3_3),
    pine({-47, 0.1f, 77}, 3.3f, kInverse3_3),      pine({125, -1.4f, 53}, 3.3f, kInverse3_3),
    pine({75, 0, 75}, 3.3f, kInverse3_3),          pine({-89, 1, 66}, 3.3f, kInverse3_3),
    pine({-135, -1.9f, 89}, 3.3f, kInverse3_3),    pine({50, 0.3f, 77}, 1.6f, kInverse1_6),
    pine({-96, -0.8f, 90}, 1.6f, kInverse1_6),     pine({-77, -0.8f, 112}, 4.2f, kInverse4_2),
    pine({-140, 0.1f, 118}, 4.2f, kInverse4_2),    pine({106, -2.8f, 105}, 4.2f, kInverse4_2),
};
