#include "output/route_recorder.h"

#include <unistd.h>

#include <iostream>

#include "output/dated_file.h"
#include "output/output_dir.h"
#include "output/whole_file.h"

namespace {

const char* const kRouteStem = "skaldmark-route";
const char* const kRouteExtension = ".txt";
// One second of fixed steps (60 a second): what a kill may cost, written in
// one system call rather than one a step.
constexpr std::size_t kPosesPerWrite = 60;

}  // namespace

void RouteRecorder::start(const std::filesystem::path& dir, std::time_t when) {
    stop();
    if (const auto problem = prepareOutputDir(dir)) {
        std::cout << "Route not recorded: " << *problem << std::endl;
        return;
    }
    dir_ = dir;
    when_ = when;
    path_ = firstFreeDatedPath(dir, when, kRouteStem, kRouteExtension);
    poses_ = 0;
    // The file is made with its first pose, so that it always replays.
    pending_ = routeHeaderLine();
    recording_ = true;
    std::cout << "Recording the route to " << path_.string() << std::endl;
}

void RouteRecorder::record(const RoutePose& pose) {
    if (!recording())
        return;
    pending_ += routePoseLine(pose);
    ++poses_;
    if (poses_ % kPosesPerWrite == 0 && !writePending())
        return;
    // The reader takes no longer route, so the recording ends there.
    if (poses_ == kMaxRoutePoses) {
        std::cout << "Route recording stopped: a route holds at most " << kMaxRoutePoses << " poses" << std::endl;
        stop();
    }
}

bool RouteRecorder::writePending() {
    if (fd_ < 0) {
        // Made under the first name free now: another demo may have taken
        // the one announced meanwhile.
        const DatedCreation made = createDatedFile(dir_, when_, kRouteStem, kRouteExtension);
        if (made.fd < 0) {
            recording_ = false;
            pending_.clear();
            if (made.noFreeName)
                std::cout << "Route not saved: " << made.whyNot << std::endl;
            else
                std::cout << "Route recording stopped: cannot write " << made.path.string() << " (" << made.whyNot
                          << ")" << std::endl;
            return false;
        }
        fd_ = made.fd;
        path_ = made.path;
    }
    const std::string why = writeAll(fd_, pending_.data(), pending_.size());
    pending_.clear();
    if (why.empty())
        return true;
    discard();
    std::cout << "Route recording stopped: cannot write " << path_.string() << " (" << why << ")" << std::endl;
    return false;
}

void RouteRecorder::discard() {
    if (fd_ >= 0) {
        close(fd_);
        unlink(path_.c_str());
    }
    fd_ = -1;
    recording_ = false;
    pending_.clear();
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
    recording_ = false;
    if (!why.empty()) {
        unlink(path_.c_str());
        std::cout << "Route recording stopped: cannot write " << path_.string() << " (" << why << ")" << std::endl;
        return;
    }
    std::cout << "Route saved to " << path_.string() << " (" << poses_ << " poses)" << std::endl;
}
