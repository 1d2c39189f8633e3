/*
 * Writes poses to a timestamped text file between start and stop, telling the outcome on standard
 * output. A failed open or write closes the file at once.
 */
#include "app/route_recorder.h"

#include <iostream>
#include <system_error>

#include "app/screenshot.h"

void RouteRecorder::start(const std::filesystem::path& dir, std::time_t when) {
    // Ends a running recording first, so its file is closed and reported before path_ and poses_
    // are reused.
    stop();
    path_ = timestampedPath(dir, when, "skaldmark-route", ".txt");
    if (path_.empty()) {
        std::cout << "Route not recorded: no free file name in " << dir.string() << std::endl;
        return;
    }
    file_.open(path_, std::ios::binary);
    if (!file_) {
        std::cout << "Route not recorded: cannot write " << path_.string() << std::endl;
        file_.close();
        return;
    }
    poses_ = 0;
    writeRouteHeader(file_);
    std::cout << "Recording the route to " << path_.string() << std::endl;
}

void RouteRecorder::record(const RoutePose& pose) {
    if (!recording())
        return;
    writeRoutePose(file_, pose);
    ++poses_;
    if (!file_) {
        std::cout << "Route recording stopped: cannot write " << path_.string() << std::endl;
        file_.close();
    }
}

void RouteRecorder::stop() {
    if (!recording())
        return;
    // Closing flushes what is still buffered, so a full disk may show only now; hence file_ is
    // tested again below.
    file_.close();
    if (poses_ == 0) {
        // With an error code, remove reports failure without throwing.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        std::cout << "Route not saved: no fixed step was recorded" << std::endl;
    } else if (!file_) {
        std::cout << "Route recording stopped: cannot write " << path_.string() << std::endl;
    } else {
        std::cout << "Route saved to " << path_.string() << " (" << poses_ << " poses)" << std::endl;
    }
}
