#include "output/route_recorder.h"

#include <unistd.h>

#include <iostream>

#include "output/dated_file.h"
#include "output/output_dir.h"
#include "output/whole_file.h"

namespace {

const char* const kRouteStem = "skaldmark-route";
const char* const kRouteExtension = ".txt";
// Poses are written in pieces of about this size, not one system call a step.
constexpr std::size_t kPendingBytes = 64 * 1024;

}  // namespace

void RouteRecorder::start(const std::filesystem::path& dir, std::time_t when) {
    stop();
    if (const auto problem = prepareOutputDir(dir)) {
        std::cout << "Route not recorded: " << *problem << std::endl;
        return;
    }
    dir_ = dir;
    when_ = when;
    intended_ = firstFreeDatedPath(dir, when, kRouteStem, kRouteExtension);
    poses_ = 0;
    pending_.clear();
    temporary_.clear();
    std::string why = openTemporaryBeside(intended_.string(), temporary_, fd_);
    if (why.empty())
        why = writeAll(fd_, routeHeaderLine().data(), routeHeaderLine().size());
    if (!why.empty()) {
        discard();
        std::cout << "Route not recorded: cannot write " << intended_.string() << " (" << why << ")" << std::endl;
        return;
    }
    std::cout << "Recording the route to " << intended_.string() << std::endl;
}

void RouteRecorder::record(const RoutePose& pose) {
    if (!recording())
        return;
    pending_ += routePoseLine(pose);
    ++poses_;
    if (pending_.size() >= kPendingBytes && !writePending())
        return;
    // The reader takes no longer route, so the recording ends there.
    if (poses_ == kMaxRoutePoses) {
        std::cout << "Route recording stopped: a route holds at most " << kMaxRoutePoses << " poses" << std::endl;
        stop();
    }
}

bool RouteRecorder::writePending() {
    const std::string why = writeAll(fd_, pending_.data(), pending_.size());
    pending_.clear();
    if (why.empty())
        return true;
    discard();
    std::cout << "Route recording stopped: cannot write " << intended_.string() << " (" << why << ")" << std::endl;
    return false;
}

void RouteRecorder::discard() {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        unlink(temporary_.c_str());
    temporary_.clear();
}

void RouteRecorder::stop() {
    if (!recording())
        return;
    if (poses_ == 0) {
        discard();
        std::cout << "Route not saved: no fixed step was recorded" << std::endl;
        return;
    }
    if (!writePending())
        return;
    const std::string why = syncAndClose(fd_);
    fd_ = -1;
    if (!why.empty()) {
        discard();
        std::cout << "Route recording stopped: cannot write " << intended_.string() << " (" << why << ")"
                  << std::endl;
        return;
    }
    const DatedPlacement placed = placeUnderDatedName(temporary_, dir_, when_, kRouteStem, kRouteExtension);
    temporary_.clear();  // placed, or removed by the placement
    if (placed.noFreeName)
        std::cout << "Route not saved: " << placed.whyNot << std::endl;
    else if (!placed.whyNot.empty())
        std::cout << "Route recording stopped: cannot write " << placed.path.string() << " (" << placed.whyNot
                  << ")" << std::endl;
    else
        std::cout << "Route saved to " << placed.path.string() << " (" << poses_ << " poses)" << std::endl;
}
