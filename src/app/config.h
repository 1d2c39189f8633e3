#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Process-wide settings, written once by loadConfig before the window exists.
// Their static initial values are also the defaults for absent keys.
extern int FULLSCREEN;
extern int WINDOW_HEIGHT;
extern int WINDOW_WIDTH;
extern int QUICK_RENDER;
extern int AUTOMATIC_CAMERA_MOVEMENT;
extern double CAMERA_MOVEMENT_SPEED;
// Non-zero, with AUTOMATIC_CAMERA_MOVEMENT 0: the camera is steered by hand.
extern int CURSOR_DISABLED;
// Share of the window's size each side of the frame is rendered at before it
// is scaled up into the window: 1 renders straight into the window.
extern double RENDER_SCALE;
// Samples a pixel of the lit pass: 0 (one sample, the default), 2, 4 or 8.
extern int MSAA;
// Anisotropic filtering of the model textures: 1 (off), 2, 4, 8 or 16
// (gpu/texture_filtering.h).
extern int ANISOTROPY;

// Accepted range of CAMERA_MOVEMENT_SPEED, the spline step of every path.
// Below the minimum the paths grow past ~90,000 points and start-up crawls.
constexpr double kDefaultCameraMovementSpeed = 0.025;
constexpr double kMinCameraMovementSpeed = 0.001;
constexpr double kMaxCameraMovementSpeed = 1.0;

// Accepted range of RENDER_SCALE: at 0.25 a frame shades 1/16 of the pixels.
constexpr double kDefaultRenderScale = 1.0;
constexpr double kMinRenderScale = 0.25;
constexpr double kMaxRenderScale = 1.0;

// Largest window side in pixels. The frame and its depth buffer take the
// window's size, and Mesa's software renderer stops at 16384
// (GL_MAX_VIEWPORT_DIMS and GL_MAX_RENDERBUFFER_SIZE); X would take sizes up
// to 65535. (The reflection capture is always 256 x 256.)
constexpr int kMaxWindowSize = 16384;

// Whether a window of this size may be asked for. Other sizes (zero,
// negative, too large) fail window creation without reaching GLFW, which
// aborts on a negative size.
bool windowSizeFits(int width, int height);

// The settings file of a run directory, one level above it, read when no
// other is named.
inline constexpr char kDefaultSettingsFile[] = "../config.ini";

// Largest settings file read: a real one is a few hundred bytes.
constexpr std::uintmax_t kMaxSettingsFileBytes = 1u << 20;

// Why the file at `path` cannot be read as settings, without opening it (a
// FIFO would block, /dev/zero never ends): it is not a regular file, or it
// is larger than kMaxSettingsFileBytes. Nothing when it can, and nothing
// when there is no file at all (loadConfig reports that one).
std::optional<std::string> settingsFileProblem(const std::string& path);

// Reads the settings file. Returns true when the file cannot be opened or
// has a settingsFileProblem (the settings then keep their values), false
// otherwise.
bool loadConfig(const std::string& fileName);

// Puts every setting back to its default (used by tests and tools).
void resetConfig();
