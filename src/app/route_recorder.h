#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "camera/route_file.h"

// Writes the free camera's poses, one per fixed step, to a new route file
// "skaldmark-route-YYYYMMDD-HHMMSS.txt" (never over an existing one). Prints
// where the route goes and, when it stops, how many poses it holds.
class RouteRecorder {
public:
    RouteRecorder() = default;
    RouteRecorder(const RouteRecorder&) = delete;
    RouteRecorder& operator=(const RouteRecorder&) = delete;
    ~RouteRecorder() { stop(); }

    bool recording() const { return file_.is_open(); }
    // Opens a new route file in `dir` named for the local time `when`.
    void start(const std::filesystem::path& dir, std::time_t when);
    void record(const RoutePose& pose);
    // Closes the file. One with no pose would not fly: it is removed.
    void stop();

private:
    std::ofstream file_;
    std::filesystem::path path_;
    std::size_t poses_ = 0;
};
