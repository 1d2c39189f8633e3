#include "frame/flight_end.h"

#include <algorithm>

bool endReached = false;

int defaultLastStep(const std::vector<glm::vec3>& positionPath, bool recordedRoute) {
    if (positionPath.empty())
        return 0;
    // Same exact comparison as the fixed step's end test; entry i is taken in step i + 1.
    const glm::vec3 routeEnd(kRouteEndX, kRouteEndY, kRouteEndZ);
    const auto end = recordedRoute ? positionPath.end() - 1
                                   : std::find(positionPath.begin(), positionPath.end(), routeEnd);
    const int fadeStart = static_cast<int>(end - positionPath.begin()) + 1;
    return std::min(fadeStart + kStepsAfterFadeStart, kMaxStep);
}
