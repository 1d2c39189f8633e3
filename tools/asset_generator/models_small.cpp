// The reflecting sphere, the firefly and the sign at the start of the flight.
#include "bitmap_font.h"
#include "models.h"
#include "noise.h"
#include "textures.h"

#include <cmath>

ModelData buildSphere() {
    ModelData model;
    // Nearly white with a faint pattern: the environment map does the rest.
    Image chrome(256, 128, 3);
    chrome.fill([](float u, float v) {
        const float n = tiledFbm(u * 8.0f, v * 4.0f, 8, 3, 501);
        return glm::vec4(glm::vec3(0.78f + 0.12f * n), 1.0f);
    });
    addDiffuseMaterial(model, "chrome", chrome, 96.0f, glm::vec3(0.9f));
    model.add("chrome", uvSphere(1.0f, 40, 20));
    return model;
}

ModelData buildFirefly() {
    ModelData model;
    // Bright warm yellow-green: it glows only by its own light at full ambient.
    Image glow(128, 128, 3);
    glow.fill([](float u, float v) {
        const float bands = 0.85f + 0.15f * std::sin(v * 40.0f);
        const float n = tiledFbm(u * 8.0f, v * 8.0f, 8, 2, 511);
        return glm::vec4(glm::vec3(0.92f, 1.0f, 0.45f) * (bands * (0.9f + 0.1f * n)), 1.0f);
    });
    addDiffuseMaterial(model, "glow", glow, 8.0f, glm::vec3(0.2f));
    // Wings: pale veined ovals, cut out by alpha.
    Image wing(128, 128, 4);
    wing.fill([](float u, float v) {
        const glm::vec2 p((u - 0.5f) * 2.0f, (v - 0.5f) * 2.0f);
        const float inside = p.x * p.x + p.y * p.y * 0.9f;
        const float vein = std::abs(std::sin(std::atan2(p.y, p.x + 1.2f) * 14.0f));
        const glm::vec3 colour = glm::mix(glm::vec3(0.95f, 1.0f, 0.75f), glm::vec3(0.7f, 0.8f, 0.4f), vein < 0.15f ? 1.0f : 0.0f);
        return glm::vec4(colour, inside < 0.95f ? 1.0f : 0.0f);
    });
    addDiffuseMaterial(model, "wing", wing, 8.0f);

    // The body sits a little above the origin, where the light is.
    const glm::vec3 body(0.0f, 0.1f, 0.0f);
    model.add("glow", ellipsoid({0.035f, 0.032f, 0.06f}, 10, 6), translation(body + glm::vec3(0, 0, 0.03f)));
    model.add("glow", ellipsoid({0.045f, 0.042f, 0.075f}, 10, 7), translation(body + glm::vec3(0, -0.005f, -0.06f)));
    model.add("glow", uvSphere(0.026f, 8, 6), translation(body + glm::vec3(0, 0.008f, 0.1f)));
    // Antennae.
    for (float side : {-1.0f, 1.0f})
        model.add("glow", tube({body + glm::vec3(side * 0.01f, 0.02f, 0.115f), body + glm::vec3(side * 0.03f, 0.06f, 0.15f)}, {0.004f}, 4));
    for (float side : {-1.0f, 1.0f}) {
        const MeshData card = doubleSidedCard(0.07f, 0.13f);
        // Lay the card flat, tip backwards, then lift it like a raised wing.
        const glm::mat4 wingPose = translation(body + glm::vec3(side * 0.02f, 0.035f, 0.04f)) *
                                   rotationDegrees(side * 25.0f, {0, 0, 1}) * rotationDegrees(-100.0f, {1, 0, 0}) *
                                   translation({side * 0.04f, 0.0f, 0.0f}) * rotationDegrees(side * 20.0f, {0, 0, 1});
        model.add("wing", card, wingPose);
    }
    return model;
}

namespace {

// The board's face: dark boards, a border, and the demo's name in gold.
Image signFace(int width, int height, const std::string& text) {
    Image image(width, height, 3);
    const SurfaceImages boards = woodSurface(256, hexColour(0x5c3d22), hexColour(0x2e1d10), 4, 521);
    const int scale = 15;
    const int textW = textWidth(text) * scale, textH = glyphHeight * scale;
    const int left = (width - textW) / 2, top = (height - textH) / 2;
    auto lettersAt = [&](int x, int y) {
        const int gx = (x - left) / scale, gy = (y - top) / scale;
        if (x < left || y < top || gx >= textWidth(text) || gy >= glyphHeight)
            return false;
        const int character = gx / (glyphWidth + 1), column = gx % (glyphWidth + 1);
        return column < glyphWidth && glyphPixel(text[character], column, gy);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            glm::vec3 colour = glm::vec3(boards.colour.get(x % 256, (y * 256 / height) % 256));
            const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
            if (edge > 10 && edge < 20)
                colour = hexColour(0xb08a3a) * (0.8f + 0.2f * hash2(x / 4, y / 4, 522));
            // Studs along the border.
            if (edge >= 10 && edge < 20 && (x % 64 == 32 || y % 64 == 32))
                colour = hexColour(0xe0d090);
            bool letter = lettersAt(x, y);
            bool shadow = !letter && (lettersAt(x - 4, y - 4) || lettersAt(x - 2, y - 2));
            if (letter)
                colour = mixColour(hexColour(0xffe27a), hexColour(0xfff6d8), static_cast<float>((y - top) % scale) / scale * 0.6f);
            else if (shadow)
                colour = hexColour(0x140c06);
            image.set(x, y, colour);
        }
    }
    return image;
}

}  // namespace

ModelData buildVikingSign() {
    ModelData model;
    addDiffuseMaterial(model, "sign_face", signFace(1024, 256, "SKALDMARK"), 16.0f);
    addSurfaceMaterial(model, "sign_wood", woodSurface(256, hexColour(0x7a5532), hexColour(0x3a2614), 0, 523), 8.0f, 4.0f, 0.05f, 0.2f);
    // Board 4.2 wide, 1.05 high, high on two posts so it shows from the flight above.
    const float halfWidth = 2.1f, bottom = 1.6f, top = 2.65f, depth = 0.07f;
    // The board leans back a little: towards the camera flying above, and up
    // into the moonlight.
    const glm::mat4 lean = translation({0, bottom, 0}) * rotationDegrees(-20.0f, {1, 0, 0}) * translation({0, -bottom, 0});
    model.add("sign_wood", openBox({-halfWidth, bottom, -depth}, {halfWidth, top, depth}, {0, 0, 1}, 2.0f), lean);
    // The painted face is the board's front itself, not a layer in front of
    // it: readable from +z, which the placement turns towards the camera's start.
    MeshData face;
    const unsigned int a = face.addVertex({-halfWidth, bottom, depth}, {0, 0, 1}, {0, 0});
    const unsigned int b = face.addVertex({halfWidth, bottom, depth}, {0, 0, 1}, {1, 0});
    const unsigned int c = face.addVertex({halfWidth, top, depth}, {0, 0, 1}, {1, 1});
    const unsigned int d = face.addVertex({-halfWidth, top, depth}, {0, 0, 1}, {0, 1});
    face.addQuad(a, b, c, d);
    model.add("sign_face", face, lean);
    for (float x : {-halfWidth - 0.1f, halfWidth + 0.1f}) {
        model.add("sign_wood", cylinder(0.1f, 0.085f, 2.9f, 8, true, 1.0f, 1.0f), translation({x, -0.1f, -0.15f}));
        // A carved cap on each post.
        model.add("sign_wood", cylinder(0.12f, 0.0f, 0.22f, 8, true), translation({x, 2.8f, -0.15f}));
    }
    // A little roof over the board keeps it from looking like a billboard.
    model.add("sign_wood", box({-halfWidth - 0.1f, top + 0.02f, -depth - 0.2f}, {halfWidth + 0.1f, top + 0.07f, depth + 0.12f}, 2.0f), lean);
    return model;
}
