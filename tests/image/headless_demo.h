#pragma once

#include <string>

class SceneDriver;

// The start-up the capture tool runs, for tests that render the scene from
// the current working directory (a run directory) at `width` x `height`.
// beginHeadlessDemo resets the process and sets the frame size, so that the
// test can change other settings before startHeadlessDemo builds the scene.
void beginHeadlessDemo(int width, int height);
// The route, a hidden context, the scene and its reflections, with their
// console lines swallowed. Empty when it is up, else why not.
std::string startHeadlessDemo(SceneDriver& driver);
// Ends the context and puts the process back to its start-up state.
void stopHeadlessDemo(SceneDriver& driver);
