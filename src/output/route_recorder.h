#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>

#include "camera/route_file.h"

// Writes the free camera's poses, one per fixed step, to a new route file
// "skaldmark-route-YYYYMMDD-HHMMSS.txt" (see dated_file.h; never over an
// existing one). The poses go to a hidden temporary file beside it, which
// takes its name only when the recording stops and every byte is on the
// disk: a recording that fails part-way (a full disk) leaves nothing. Prints
// where the route goes and, when it stops, how many poses it holds.
class RouteRecorder {
public:
    RouteRecorder() = default;
    RouteRecorder(const RouteRecorder&) = delete;
    RouteRecorder& operator=(const RouteRecorder&) = delete;
    ~RouteRecorder() { stop(); }

    bool recording() const { return fd_ >= 0; }
    // Starts a route in `dir` (made if missing) named for the local time `when`.
    void start(const std::filesystem::path& dir, std::time_t when);
    void record(const RoutePose& pose);
    // Saves the route. One with no pose would not fly: nothing is saved.
    void stop();

private:
    // Writes the poses kept since the last write; on failure ends the
    // recording, keeping nothing, and says why.
    bool writePending();
    // Ends the recording, keeping nothing.
    void discard();

    int fd_ = -1;
    std::string temporary_;
    std::filesystem::path dir_;
    std::time_t when_ = 0;
    std::filesystem::path intended_;  // the name announced; taken unless it appeared meanwhile
    std::string pending_;             // pose lines not written yet
    std::size_t poses_ = 0;
};
