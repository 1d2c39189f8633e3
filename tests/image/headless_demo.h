#pragma once

#include <filesystem>
#include <string>

class SceneDriver;

// The start-up every front end runs (app/startup.h), for tests that render
// the scene from the current working directory (a run directory) at `width`
// x `height`.
// beginHeadlessDemo resets the process and sets the frame size, so that the
// test can change other settings before startHeadlessDemo builds the scene.
void beginHeadlessDemo(int width, int height);
// A scene of the test's own: a hidden context, the route, the scene and its
// reflections, with their console lines swallowed, after ending the
// process's shared scene (shared_scene.h). Empty when it is up, else why not.
std::string startHeadlessDemo(SceneDriver& driver);
// Ends the context and puts the process back to its start-up state.
void stopHeadlessDemo(SceneDriver& driver);

// Settings for the flight the reference frames show, at this size and
// variant (QUICK_RENDER), written to `dir` and loaded.
void loadFlightSettings(const std::filesystem::path& dir, int width, int height, int quickRender);
