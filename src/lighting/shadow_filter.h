#pragma once

// Turns the shadow depth cube map into a variance shadow map once per frame,
// so that the lit pass reads one filtered texel per pixel instead of running
// a filter kernel of its own: two passes of a separable blur of the distance
// to the light and of its square, each drawing one triangle per cube face.
class ShadowFilter {
public:
    // Faces of `size` x `size` texels, as large as the depth cube map's.
    explicit ShadowFilter(int size);
    // Owns its textures, framebuffers, program and vertex array: deleted with
    // it, handed over on a move, never copied.
    ~ShadowFilter();
    ShadowFilter(ShadowFilter&& other) noexcept;
    ShadowFilter& operator=(ShadowFilter&& other) noexcept;
    ShadowFilter(const ShadowFilter&) = delete;
    ShadowFilter& operator=(const ShadowFilter&) = delete;

    // Filters `depthCubeMap` (distance to the light over `farPlane`) into
    // `filteredCubeMap`. Leaves the framebuffer, the viewport, the program and
    // unit 0's cube-map binding changed; the caller restores what it needs.
    // Without a linked program it fills the map as if nothing cast a shadow.
    void run(unsigned int depthCubeMap, float farPlane) const;

    // Binds `filteredCubeMap` to kFilteredShadowTextureUnit for the lit pass.
    void bindForLitPass() const;

    unsigned int filteredCubeMap = 0;  // "filteredShadowMap" of the lit program
    unsigned int blurredAcross = 0;    // the first pass' result
    unsigned int program = 0;
    bool linked = false;
    unsigned int vertexArray = 0;
    unsigned int framebuffers[2][6] = {};
    int size;
};

// Unit of the lit program's "filteredShadowMap"; 5 is the depth cube map's.
constexpr int kFilteredShadowTextureUnit = 6;

