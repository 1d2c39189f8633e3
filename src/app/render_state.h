#pragma once

// Render switches and the shadow cube map published to the uniform uploads.
// The scene driver writes them once per frame; they stay false before the
// first frame (the start-up reflection captures see them off).
extern bool normalMappingEnabled;
extern bool fogEnabled;
extern unsigned int shadowCubeMap;
