/*
 * Holds the process-wide settings and fills them from an INI file. loadConfig asks
 * settingsFileProblem about the path, lets inih parse the file, then assigns each global. Speed,
 * scale, MSAA and anisotropy pass through helpers that print a line and fall back to the default
 * when the value is not accepted; the other integers are stored as read. The window size is
 * therefore unchecked after loading, and windowSizeFits is there for whoever uses it.
 */
#include "app/config.h"
#include "gpu/texture_filtering.h"
#include "targets/msaa_choices.h"

#include <INIReader.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <system_error>

// The defaults stand here, in loadConfig's fallbacks and in resetConfig. Change all three
// together, or an absent key and a reset would give different values.
int FULLSCREEN = 0;
int WINDOW_HEIGHT = 1080;
int WINDOW_WIDTH = 1920;
int QUICK_RENDER = 0;
int AUTOMATIC_CAMERA_MOVEMENT = 1;
double CAMERA_MOVEMENT_SPEED = kDefaultCameraMovementSpeed;
int CURSOR_DISABLED = 0;
double RENDER_SCALE = kDefaultRenderScale;
int MSAA = 0;
int ANISOTROPY = kDefaultAnisotropy;

namespace {

// A step outside the range would hang start-up (zero, negative, NaN) or build
// paths that exhaust memory; such a value is refused with one line.
double acceptedMovementSpeed(double speed) {
    // Both limits are themselves accepted: 0.001 and 1 pass, while 0 and 1.5 are replaced by
    // 0.025.
    if (std::isfinite(speed) && speed >= kMinCameraMovementSpeed && speed <= kMaxCameraMovementSpeed)
        return speed;
    std::cout << "CAMERA_MOVEMENT_SPEED " << speed << " is outside the accepted range "
              << kMinCameraMovementSpeed << " to " << kMaxCameraMovementSpeed << "; using "
              << kDefaultCameraMovementSpeed << std::endl;
    return kDefaultCameraMovementSpeed;
}

double acceptedRenderScale(double scale) {
    if (std::isfinite(scale) && scale >= kMinRenderScale && scale <= kMaxRenderScale)
        return scale;
    std::cout << "RENDER_SCALE " << scale << " is outside the accepted range " << kMinRenderScale << " to "
              << kMaxRenderScale << "; using " << kDefaultRenderScale << std::endl;
    return kDefaultRenderScale;
}

long acceptedMsaa(long samples) {
    // The range is tested on the long before the cast. With a 32-bit int, 4294967300 would
    // otherwise narrow to 4 and pass as a choice. back() serves as the upper bound, so the list
    // must end with its largest value.
    if (samples >= 0 && samples <= kMsaaChoices.back() && isMsaaChoice(static_cast<int>(samples)))
        return samples;
    std::cout << "MSAA " << samples << " is not one of " << msaaChoicesText() << "; using 0" << std::endl;
    return 0;
}

long acceptedAnisotropy(long level) {
    // Off is 1 here, not 0 as for MSAA, so a level of 0 is reported and replaced.
    if (level >= 1 && level <= kAnisotropyChoices.back() && isAnisotropyChoice(static_cast<int>(level)))
        return level;
    std::cout << "ANISOTROPY " << level << " is not one of " << anisotropyChoicesText() << "; using "
              << kDefaultAnisotropy << std::endl;
    return kDefaultAnisotropy;
}

// Returns true, loadConfig's value for failure, so that a caller can report and return in one
// statement.
bool reportCannotLoad(const std::string& fileName) {
    std::cout << "Can't load " << fileName << "\n";
    return true;
}

}  // namespace

std::optional<std::string> settingsFileProblem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // status follows symbolic links, so a link to a device is judged by the device and not by the
    // link.
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        return std::nullopt;
    if (!fs::is_regular_file(status))
        return path + " is not a regular file";
    const std::uintmax_t bytes = fs::file_size(path, error);
    // A file of exactly 1048576 bytes passes and one byte more is refused. If the size cannot be
    // read, no problem is reported.
    if (!error && bytes > kMaxSettingsFileBytes)
        return path + " is larger than 1 MiB (" + std::to_string(bytes) + " bytes)";
    return std::nullopt;
}

bool loadConfig(const std::string& fileName) {
    // Checked before the reader opens it: it would wait on a FIFO and read
    // /dev/zero for ever.
    if (settingsFileProblem(fileName))
        return reportCannotLoad(fileName);
    INIReader reader(fileName);
    // inih gives a negative value when it could not read the file, but a positive line number for
    // a malformed line. Only the first stops the load; after a malformed line the keys that were
    // parsed still count.
    if (reader.ParseError() < 0)
        return reportCannotLoad(fileName);
    // From here on each setting is assigned, so an absent key returns to its default even if the
    // global held something else before.
    FULLSCREEN = static_cast<int>(reader.GetInteger("Graphics", "FULLSCREEN", 0));
    WINDOW_HEIGHT = static_cast<int>(reader.GetInteger("Graphics", "WINDOW_HEIGHT", 1080));
    WINDOW_WIDTH = static_cast<int>(reader.GetInteger("Graphics", "WINDOW_WIDTH", 1920));
    QUICK_RENDER = static_cast<int>(reader.GetInteger("Graphics", "QUICK_RENDER", 0));
    RENDER_SCALE = acceptedRenderScale(reader.GetReal("Graphics", "RENDER_SCALE", kDefaultRenderScale));
    MSAA = static_cast<int>(acceptedMsaa(reader.GetInteger("Graphics", "MSAA", 0)));
    ANISOTROPY = static_cast<int>(acceptedAnisotropy(reader.GetInteger("Graphics", "ANISOTROPY", kDefaultAnisotropy)));
    AUTOMATIC_CAMERA_MOVEMENT = static_cast<int>(reader.GetInteger("Controls", "AUTOMATIC_CAMERA_MOVEMENT", 1));
    CAMERA_MOVEMENT_SPEED = acceptedMovementSpeed(
        reader.GetReal("Controls", "CAMERA_MOVEMENT_SPEED", kDefaultCameraMovementSpeed));
    CURSOR_DISABLED = static_cast<int>(reader.GetInteger("Controls", "CURSOR_DISABLED", 0));
    return false;
}

bool windowSizeFits(int width, int height) {
    return width >= 1 && width <= kMaxWindowSize && height >= 1 && height <= kMaxWindowSize;
}

void resetConfig() {
    FULLSCREEN = 0;
    WINDOW_HEIGHT = 1080;
    WINDOW_WIDTH = 1920;
    QUICK_RENDER = 0;
    AUTOMATIC_CAMERA_MOVEMENT = 1;
    CAMERA_MOVEMENT_SPEED = kDefaultCameraMovementSpeed;
    CURSOR_DISABLED = 0;
    RENDER_SCALE = kDefaultRenderScale;
    MSAA = 0;
    ANISOTROPY = kDefaultAnisotropy;
}
