#pragma once

#include <string>

class SceneDriver;

// Building the village takes longer than most image tests' frames, so a test
// process keeps one built scene and hands it to every test that asks for the
// same variant and frame size (QUICK_RENDER and WINDOW_WIDTH x WINDOW_HEIGHT,
// as the test has set them after resetProcessState, in the run directory).
// Each test gets it as a fresh start-up leaves it: at step 0 with the route
// prepared from the current settings, no multisampled target made, the
// window's framebuffer bound. Null, with `error`, when no context could be
// made. A test leaves the kept scene's context current and does not
// terminate GLFW.
SceneDriver* sharedScene(std::string& error);

// Ends the kept scene and its context first: for a test that starts a scene
// of its own, or a scene of another key. One context at a time, since the
// records of program names (uniform locations, sources) are process-wide.
void releaseSharedScene();
