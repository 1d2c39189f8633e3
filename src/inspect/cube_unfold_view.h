#pragma once

#include "gpu/full_screen_pass.h"

// What a cube map holds, which decides how its texels are shown.
enum class CubeContent {
    ShadowDepth,    // distance to the light over the far plane
    ShadowMoments,  // filtered distance and its square, in world units
    Colour,
};

// A cube map's six faces unfolded into a cross over the whole frame
// (Shader/CubeUnfold.fs), black around it.
class CubeUnfoldView {
public:
    CubeUnfoldView();

    // Draws into the bound framebuffer, whose size is `width` x `height`;
    // `farPlane` turns stored depths back into distances.
    void draw(unsigned int cubeMap, CubeContent content, int width, int height, float farPlane) const;

private:
    FullScreenPass pass_;
};
