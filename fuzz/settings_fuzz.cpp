// The settings file through the real inih-based reader. Whatever the file
// holds, the camera speed and the render scale that come out stay in their
// ranges (the window size is judged by windowSizeFits where the window is
// made).
#include "app/config.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

std::string settingsFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/skaldmark-fuzz-settings-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        std::abort();
    close(fd);
    settingsFile = name;
    std::atexit([] { unlink(settingsFile.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(settingsFile.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    resetConfig();
    loadConfig(settingsFile);
    if (!(CAMERA_MOVEMENT_SPEED >= kMinCameraMovementSpeed) || !(CAMERA_MOVEMENT_SPEED <= kMaxCameraMovementSpeed))
        std::abort();
    if (!(RENDER_SCALE >= kMinRenderScale) || !(RENDER_SCALE <= kMaxRenderScale))
        std::abort();
    return 0;
}
