#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>

#include "camera/route_file.h"

// Writes the free camera's poses, one per fixed step, to a new route file
// "skaldmark-route-YYYYMMDD-HHMMSS.txt" (see dated_file.h; never over an
// existing one). The file is made under its final name with the first
// second of poses and then grows by whole lines about once a second of
// recording: a recording cut short by a kill or a crash keeps a route that
// replays up to about its last second. One that fails to write (a full
// disk) leaves nothing. Prints where the route goes and, when it stops, how
// many poses it holds.
class RouteRecorder {
public:
    RouteRecorder() = default;
    RouteRecorder(const RouteRecorder&) = delete;
    RouteRecorder& operator=(const RouteRecorder&) = delete;
    ~RouteRecorder() { stop(); }

    bool recording() const { return recording_; }
    // Starts a route in `dir` (made if missing) named for the local time `when`.
    void start(const std::filesystem::path& dir, std::time_t when);
    void record(const RoutePose& pose);
    // Saves the route. One with no pose would not fly: nothing is saved.
    void stop();

private:
    // Writes the lines kept since the last write, making the file at the
    // first; on failure ends the recording, keeping nothing, and says why.
    bool writePending();
    // Ends the recording, keeping nothing.
    void discard();

    bool recording_ = false;
    int fd_ = -1;  // open once the file is made
    std::filesystem::path dir_;
    std::time_t when_ = 0;
    std::filesystem::path path_;  // the name announced, then the file made
    std::string pending_;         // whole lines not written yet, the header first
    std::size_t poses_ = 0;
};
