/*
 * Reads and writes camera routes as text: a header line, then one pose of six numbers on each
 * line. Reading takes a line at a time, parses it and stops at the first problem, which is
 * reported with the file's name and line number. The result is all or nothing, since an error also
 * discards the poses read before it. The writing functions produce the same format, one line per
 * call, and the header has to be written first.
 */
#include "camera/route_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// End means that no characters were left; Unended means that some came but the input stopped
// before a newline.
enum class LineRead { Line, End, TooLong, Unended };

// std::getline would grow without bound on a file with no line ends.
LineRead readLine(std::istream& in, std::string& line) {
    line.clear();
    std::istream::int_type c;
    while ((c = in.get()) != std::istream::traits_type::eof()) {
        if (c == '\n')
            return LineRead::Line;
        // Checked before the character is added, so a line of exactly the limit still passes if
        // its newline comes next. A carriage return counts towards the limit.
        if (line.size() == kMaxRouteLineLength)
            return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
    // A read error also arrives here as end of input, so the caller has to ask the stream which it
    // was.
    return line.empty() ? LineRead::End : LineRead::Unended;
}

bool parseNumber(const std::string& token, float& value) {
    // Overflow gives infinity, refused below; tiny values keep their subnormal.
    char* end = nullptr;
    value = std::strtof(token.c_str(), &end);
    // The whole token must be used up: "1.5x" stops at the x and is refused. "nan" and "inf" do
    // parse, and isfinite turns them away.
    return !token.empty() && end == token.c_str() + token.size() && std::isfinite(value);
}

// Empty when the line is a pose, else what is wrong with it.
std::string parsePose(const std::string& line, RoutePose& pose) {
    std::istringstream fields(line);
    std::string token;
    float numbers[6];
    int count = 0;
    while (fields >> token) {
        // Tested before parsing, so a seventh field never writes past the end of `numbers`.
        if (count == 6)
            return "more than six numbers";
        if (!parseNumber(token, numbers[count]))
            return "\"" + token + "\" is not a finite number";
        ++count;
    }
    if (count < 6)
        return "expected six numbers (position x y z, direction x y z), found " + std::to_string(count);
    pose.position = {numbers[0], numbers[1], numbers[2]};
    pose.direction = {numbers[3], numbers[4], numbers[5]};
    // A zero vector has no heading to look along. Negative zeros compare equal to zero and are
    // refused too.
    if (pose.direction == glm::vec3(0.0f))
        return "the view direction is zero";
    return {};
}

std::string located(const std::string& name, std::size_t lineNumber, const std::string& what) {
    return name + ":" + std::to_string(lineNumber) + ": " + what;
}

}  // namespace

RouteReading readRoute(std::istream& in, const std::string& name) {
    RouteReading reading;
    std::string line;
    std::size_t lineNumber = 0;
    for (;;) {
        const LineRead read = readLine(in, line);
        // Counted before the end is noticed, so an empty file ends with lineNumber 1 and a file
        // with just the header with 2; the checks after the loop rely on this.
        ++lineNumber;
        if (read == LineRead::End)
            break;
        if (read == LineRead::TooLong) {
            reading.error = located(name, lineNumber, "line longer than " + std::to_string(kMaxRouteLineLength) +
                                                          " characters");
            break;
        }
        // Every line the demo writes ends; one that does not was cut while
        // written (a full disk, a crash) and may have lost digits.
        if (read == LineRead::Unended) {
            reading.error = located(name, lineNumber,
                                    in.bad() ? "read error" : "the last line has no line end (was the file cut short?)");
            break;
        }
        // The file is opened in binary mode, so lines ending in CR LF arrive with the CR still
        // attached.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lineNumber == 1) {
            if (line != kRouteHeader) {
                reading.error = located(name, 1, std::string("not a route file: the first line is not \"") +
                                                     kRouteHeader + "\"");
                break;
            }
            continue;
        }
        // Exactly kMaxRoutePoses poses are accepted; one more line is refused, whatever it holds.
        // Blank lines are not skipped either: parsePose reports them as having 0 numbers.
        if (reading.poses.size() == kMaxRoutePoses) {
            reading.error = located(name, lineNumber, "more than " + std::to_string(kMaxRoutePoses) + " poses");
            break;
        }
        RoutePose pose;
        const std::string problem = parsePose(line, pose);
        if (!problem.empty()) {
            reading.error = located(name, lineNumber, problem);
            break;
        }
        reading.poses.push_back(pose);
    }
    // A read error right after a newline looks like a normal end to readLine, so it must be ruled
    // out before the file is called empty or without poses.
    if (reading.error.empty() && in.bad())
        reading.error = located(name, lineNumber, "read error");
    else if (reading.error.empty() && lineNumber == 1)
        reading.error = located(name, 1, "the file is empty");
    else if (reading.error.empty() && reading.poses.empty())
        reading.error = located(name, lineNumber, "no poses after the header");
    if (!reading.ok())
        reading.poses.clear();
    return reading;
}

RouteReading readRouteFile(const std::string& path) {
    RouteReading reading;
    std::error_code ignored;
    // On Linux a directory can be opened as a stream and fails only when read, which would give a
    // misleading message. If the check itself fails it yields false without throwing, and the open
    // below reports the problem.
    if (std::filesystem::is_directory(path, ignored)) {
        reading.error = path + ":0: is a directory, not a route file";
        return reading;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reading.error = path + ":0: cannot open the route file (" + std::strerror(errno) + ")";
        return reading;
    }
    return readRoute(file, path);
}

std::string routeHeaderLine() { return std::string(kRouteHeader) + '\n'; }

std::string routePoseLine(const RoutePose& pose) {
    const glm::vec3& p = pose.position;
    const glm::vec3& d = pose.direction;
    char line[kMaxRouteLineLength];
    // Nine significant digits bring a 32-bit float back exactly. A finite number takes at most 15
    // characters, as in -1.23456789e-38, so the line needs up to 96 and a terminator; a smaller
    // buffer would cut off the newline, and readLine would then find the line unended.
    std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g\n", p.x, p.y, p.z, d.x, d.y, d.z);
    return line;
}

void writeRouteHeader(std::ostream& out) { out << routeHeaderLine(); }

void writeRoutePose(std::ostream& out, const RoutePose& pose) { out << routePoseLine(pose); }
