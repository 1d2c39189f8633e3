#pragma once

// The night's grey: the fog's colour and what the frame, the shadow pass and
// the reflection capture are cleared to, so that fog meets the background.
constexpr float kFogGrey = 0.5f;

// Clears colour to the fog's grey, opaque, from now on.
void useFogClearColour();
