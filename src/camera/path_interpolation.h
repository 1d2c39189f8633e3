#pragma once

#include <vector>

#include <glm/glm.hpp>

// Expands keys into a uniform Catmull-Rom path from keys[1] to keys[n - 2],
// sampling every segment at t = 0, step, 2 step, ... while t < 1 + step, and
// prints "interpList: <count>". Every interior key occurs bit for bit as the
// first point of its segment. Fewer than four keys, or a step that cannot
// advance t (zero, negative, NaN or below float resolution at 1), give an
// empty path.
std::vector<glm::vec3> interpolatePath(std::vector<glm::vec3> keys, float step);

// The same path without the line: for working out the route's length.
std::vector<glm::vec3> interpolatePathQuietly(const std::vector<glm::vec3>& keys, float step);
