#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// A flight recorded with the free camera, as plain text: the header line
// "skaldmark-route 1", then one pose per fixed step of 1/60 s, six numbers
// separated by spaces: the camera's position x y z, then its view direction
// x y z. Numbers carry nine significant digits, enough to give back every
// 32-bit float bit for bit.

struct RoutePose {
    glm::vec3 position;
    glm::vec3 direction;
};

constexpr const char* kRouteHeader = "skaldmark-route 1";
// Two hours of flight; a longer file is refused rather than read into memory.
constexpr std::size_t kMaxRoutePoses = 2 * 60 * 60 * 60;
// Six nine-digit numbers with signs and exponents fit easily.
constexpr std::size_t kMaxRouteLineLength = 256;

struct RouteReading {
    std::vector<RoutePose> poses;
    std::string error;  // "<name>:<line>: <what is wrong>", empty when read
    bool ok() const { return error.empty(); }
};

// Reads a whole route; `name` is only used in the error. A route needs the
// header and at least one pose; a line that is not six finite numbers with
// a non-zero direction is refused, as is anything after the last pose, and
// so is a last line without its line end: the file was cut while written.
RouteReading readRoute(std::istream& in, const std::string& name);
RouteReading readRouteFile(const std::string& path);

void writeRouteHeader(std::ostream& out);
void writeRoutePose(std::ostream& out, const RoutePose& pose);
// The same lines as text, line end included, for writers of their own.
std::string routeHeaderLine();
std::string routePoseLine(const RoutePose& pose);
