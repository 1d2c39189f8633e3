// A recorded route through the real reader. Whatever the bytes, the reader
// either refuses them with a located message or gives poses that write out
// and read back bit for bit.
#include "camera/route_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

bool sameBits(const RoutePose& a, const RoutePose& b) {
    return std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
           std::memcmp(&a.direction, &b.direction, sizeof a.direction) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const RouteReading reading = readRoute(in, "fuzz");
    if (!reading.ok()) {
        if (reading.error.rfind("fuzz:", 0) != 0 || !reading.poses.empty())
            std::abort();
        return 0;
    }
    if (reading.poses.empty() || reading.poses.size() > kMaxRoutePoses)
        std::abort();

    std::ostringstream out;
    writeRouteHeader(out);
    for (const RoutePose& pose : reading.poses)
        writeRoutePose(out, pose);
    std::istringstream again(out.str());
    const RouteReading reread = readRoute(again, "rewritten");
    if (!reread.ok() || reread.poses.size() != reading.poses.size())
        std::abort();
    for (std::size_t i = 0; i < reading.poses.size(); ++i)
        if (!sameBits(reading.poses[i], reread.poses[i]))
            std::abort();
    return 0;
}
