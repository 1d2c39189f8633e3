// Renders the generated models headlessly into PNG contact sheets:
//   model_preview models <sheet.png>   every model from three sides
//   model_preview scene <sheet.png>    the placed village from points of the flight
// Run it in the run directory (it loads Resources/Model/... through Model).
#include "gpu/model.h"
#include "camera/camera_route.h"
#include "scene/instance_placement.h"
#include "../asset_generator/bitmap_font.h"
#include "frame_writer.h"
#include "app/gl_context.h"
#include "targets/offscreen_target.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The inverse transpose keeps normals perpendicular to their surfaces under uneven scales, such as
// the bridge's {8, 8, 15}. Locations 0 to 2 have to match the vertex attributes that Model sets
// up.
const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoords;
uniform mat4 model, view, projection;
out vec3 normal;
out vec2 texCoords;
out vec3 worldPos;
void main() {
    vec4 world = model * vec4(aPos, 1.0);
    worldPos = world.xyz;
    normal = mat3(transpose(inverse(model))) * aNormal;
    texCoords = aTexCoords;
    gl_Position = projection * view * world;
})";

// Light ranges from 0.35 of the texture colour in shadow to 1.15 when facing the light. Back faces
// get their normal turned, so both sides are lit alike, and texels with alpha below a half are cut
// out, which needs no sorting. Here fog is the share of the surface colour that remains: 1 at
// density 0, about 0.37 at density 0.004 and 250 units. The fog colour equals the clear colour in
// CellTarget::begin, so distant things fade into the background.
const char* fragmentSource = R"(#version 330 core
in vec3 normal;
in vec2 texCoords;
in vec3 worldPos;
uniform sampler2D texture_diffuse1;
uniform vec3 lightDir;
uniform vec3 eye;
uniform float fogDensity;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(texture_diffuse1, texCoords);
    if (albedo.a < 0.5) discard;
    vec3 n = normalize(normal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, normalize(lightDir)), 0.0);
    vec3 colour = albedo.rgb * (0.35 + 0.8 * diffuse);
    float fog = exp(-fogDensity * length(worldPos - eye));
    fragColor = vec4(mix(vec3(0.55, 0.6, 0.7), colour, fog), 1.0);
})";

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::cout << "preview shader: " << log << std::endl;
    }
    return shader;
}

GLuint buildProgram() {
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertexSource));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragmentSource));
    glLinkProgram(program);
    return program;
}

// RGB canvas, top row first.
struct Canvas {
    int width, height;
    std::vector<unsigned char> rgb;
    // The fill value 40 gives a dark grey, which stays visible in the label strips, the gaps
    // between blocks and unused cells.
    Canvas(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 40) {}
    // Pixels outside the canvas are dropped, so callers may let a label run over the edge without
    // checking.
    void put(int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    // A letter takes glyphWidth + 1 columns, the extra one being the gap to the next, and a font
    // pixel becomes a square of `scale` pixels a side. Only set pixels are drawn, so the
    // background shows through. Nothing wraps: a long string runs on to the right of its cell.
    void text(int x, int y, const std::string& s, int scale) {
        for (size_t k = 0; k < s.size(); ++k)
            for (int row = 0; row < glyphHeight; ++row)
                for (int col = 0; col < glyphWidth; ++col)
                    if (glyphPixel(s[k], col, row))
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                                put(x + (static_cast<int>(k) * (glyphWidth + 1) + col) * scale + dx, y + row * scale + dy, 255, 255, 200);
    }
    // Halves the size, averaging 2 x 2 blocks: for the small copy kept in the docs.
    Canvas halved() const {
        // The integer division leaves out an odd last row or column, which keeps 2 * y + 1 and 2 *
        // x + 1 inside the source.
        Canvas small(width / 2, height / 2);
        for (int y = 0; y < small.height; ++y)
            for (int x = 0; x < small.width; ++x)
                for (int k = 0; k < 3; ++k) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += rgb[((static_cast<size_t>(2 * y + dy)) * width + 2 * x + dx) * 3 + k];
                    // Four bytes add up to at most 1020, so the quotient fits a byte again; it is
                    // rounded down.
                    small.rgb[(static_cast<size_t>(y) * small.width + x) * 3 + k] = static_cast<unsigned char>(sum / 4);
                }
        return small;
    }
    bool save(const std::string& path) const { return writePng(Frame{width, height, rgb}, path); }
};

// An offscreen colour + depth target of one cell's size.
class CellTarget {
public:
    CellTarget(int w, int h) {
        std::string error;
        if (!target_.create(w, h, error))
            std::cout << "model_preview: " << error << std::endl;
    }
    // Call this before drawing a cell, since the one target is used again for the next view and
    // would still hold the last view's colour and depth. The viewport must be set too, because it
    // starts at the hidden window's 64 x 64.
    void begin() const {
        glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
        glViewport(0, 0, target_.width, target_.height);
        glClearColor(0.55f, 0.6f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Places the cell's top left corner at x0, y0. Rows are copied in order without a flip, so the
    // frame read back has to be top row first, like the canvas.
    void copyTo(Canvas& canvas, int x0, int y0) const {
        const Frame frame = target_.read();
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const unsigned char* p = &frame.rgb[y * frame.rowBytes() + static_cast<size_t>(x) * 3];
                canvas.put(x0 + x, y0 + y, p[0], p[1], p[2]);
            }
    }

private:
    OffscreenTarget target_;
};

// Splits the uniforms by how often they change: frame sets those of one view and makes the program
// current, draw sets only the model matrix. So frame has to come first, as glUniform calls act on
// the current program.
struct Renderer {
    GLuint program;
    void frame(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& eye, float fogDensity) const {
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "view"), 1, GL_FALSE, glm::value_ptr(view));
        glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE, glm::value_ptr(projection));
        // The length need not be exactly one, as the fragment shader normalises it.
        glUniform3f(glGetUniformLocation(program, "lightDir"), -0.4f, 0.8f, 0.45f);
        glUniform3fv(glGetUniformLocation(program, "eye"), 1, glm::value_ptr(eye));
        glUniform1f(glGetUniformLocation(program, "fogDensity"), fogDensity);
    }
    void draw(const Model& model, const glm::mat4& transform) const {
        glUniformMatrix4fv(glGetUniformLocation(program, "model"), 1, GL_FALSE, glm::value_ptr(transform));
        model.draw(program);
    }
};

// Paths below Resources/Model/, used when the command line names none. The landscape's path is
// also compared literally in renderModelSheet to pick its views, so change both together.
const std::vector<std::string> allModelPaths = {
    "land/landscape.obj",      "cottage/WoodenCabin.obj", "bridge/bridge.obj",
    "Viking/viking_model.obj", "vikings_logo/vikings_logo.obj", "skeleton/skeleton.obj",
    "shield/shield1.obj",      "shield/shield2.obj",      "shield/shield3.obj",
    "shield/shield4.obj",      "sword/Sword.obj",         "axe/axe.obj",
    "axe/vikingAxe.obj",       "tree/Tree_middle_01.obj", "tree/Pine.obj",
    "firefly/firefly.obj",     "cube/sphere.obj",
};

// Draws a block of three square views for a model, with its path above, and puts three blocks in a
// row. Returns the exit status: 0 once the sheet is saved, else 1.
int renderModelSheet(const Renderer& renderer, const std::string& out, const std::vector<std::string>& modelPaths, bool half) {
    const int cell = 220, label = 14, views = 3, perRow = 3;
    // Rounds up, so a partly filled last row still gets its space: the 17 default models give 19 /
    // 3 = 6 rows and a sheet of 1992 x 1404 pixels.
    const int rows = static_cast<int>((modelPaths.size() + perRow - 1) / perRow);
    Canvas canvas(perRow * views * cell + (perRow - 1) * 6, rows * (cell + label));
    CellTarget target(cell, cell);
    for (size_t m = 0; m < modelPaths.size(); ++m) {
        const Model model("Resources/Model/" + modelPaths[m]);
        const glm::vec3 centre = (model.boundsMin + model.boundsMax) * 0.5f;
        // Half the diagonal of the bounding box, the radius of the sphere around it. The lower
        // limit keeps the eye distance and the near plane above zero for a model whose box is a
        // single point.
        const float radius = std::max(0.01f, glm::length(model.boundsMax - model.boundsMin) * 0.5f);
        const bool land = modelPaths[m] == "land/landscape.obj";
        // Angles in degrees for the three views. The landscape is seen from two sides at 35
        // degrees and then almost straight down; other models are seen from lower angles all
        // round.
        const float yaw[3] = {0.0f, land ? 90.0f : 55.0f, land ? 0.0f : 200.0f};
        const float pitch[3] = {land ? 35.0f : 12.0f, land ? 35.0f : 28.0f, land ? 89.0f : 15.0f};
        const int x0 = static_cast<int>(m % perRow) * (views * cell + 6), y0 = static_cast<int>(m / perRow) * (cell + label);
        canvas.text(x0 + 2, y0 + 3, modelPaths[m], 1);
        for (int v = 0; v < views; ++v) {
            const float y = glm::radians(yaw[v]), p = glm::radians(pitch[v]);
            // Unit vector from the centre to the eye. Yaw 0 and pitch 0 give (0, 0, 1), and yaw 90
            // moves the eye round to +x.
            const glm::vec3 direction(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p));
            // With a field of view of 40 degrees, radius / sin(20), about 2.92 radii, is where the
            // sphere just touches the edges of the picture. The landscape is viewed from three
            // quarters of that, so it fills more of its cell.
            const float distance = radius / std::sin(glm::radians(20.0f)) * (land ? 0.75f : 1.0f);
            const glm::vec3 eye = centre + direction * distance;
            // At a pitch of 89 degrees direction.y is about 0.9998, almost parallel to the y axis,
            // which gives lookAt no dependable sideways direction; -z serves as up there.
            const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
            target.begin();
            // Both planes scale with the distance, so tiny and huge models get the same relative
            // depth range. Fog is off, since its effect would depend on the model's size.
            renderer.frame(glm::lookAt(eye, centre, up), glm::perspective(glm::radians(40.0f), 1.0f, distance * 0.01f, distance * 4.0f),
                           eye, 0.0f);
            renderer.draw(model, glm::mat4(1.0f));
            target.copyTo(canvas, x0 + v * cell, y0 + label);
        }
        std::cout << modelPaths[m] << ": " << model.meshes.size() << " meshes, bounds (" << model.boundsMin.x << ", "
                  << model.boundsMin.y << ", " << model.boundsMin.z << ") - (" << model.boundsMax.x << ", "
                  << model.boundsMax.y << ", " << model.boundsMax.z << ")" << std::endl;
    }
    // Halving comes last, so labels and views are drawn at full size and then averaged together.
    return (half ? canvas.halved() : canvas).save(out) ? 0 : 1;
}

// Matrices are multiplied on the right, so a vertex is scaled first, then turned by the rotations
// from the last in the list to the first, and moved last. Reordering the list changes the pose.
glm::mat4 place(const InstancePlacement& p) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p.translation);
    for (const PlacementRotation& r : p.rotations)
        m = glm::rotate(m, glm::radians(r.angleDegrees), r.axis);
    return glm::scale(m, glm::vec3(p.scale));
}

// Same order of steps, but with a scale per axis, for the single objects written out in
// renderSceneSheet.
glm::mat4 place(glm::vec3 t, std::vector<PlacementRotation> rotations, glm::vec3 s) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t);
    for (const PlacementRotation& r : rotations)
        m = glm::rotate(m, glm::radians(r.angleDegrees), r.axis);
    return glm::scale(m, s);
}

int renderSceneSheet(const Renderer& renderer, const std::string& out, const std::vector<int>& keys) {
    // A model is loaded once and drawn with all its transforms. The pointer keeps it at one
    // address while the vector grows.
    struct Placed {
        std::unique_ptr<Model> model;
        std::vector<glm::mat4> transforms;
    };
    std::vector<Placed> scene;
    auto add = [&](const std::string& path, std::vector<glm::mat4> transforms) {
        scene.push_back({std::make_unique<Model>("Resources/Model/" + path), std::move(transforms)});
    };
    auto all = [](const std::vector<InstancePlacement>& list) {
        std::vector<glm::mat4> result;
        for (const auto& p : list)
            result.push_back(place(p));
        return result;
    };
    // Short names for the rotation axes in the lists below, whose angles are in degrees.
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    add("land/landscape.obj", {glm::scale(glm::mat4(1.0f), glm::vec3(15.0f))});
    // The single objects have their places written out here, so moving one elsewhere does not move
    // it on this sheet. Shields and trees follow the shared placement lists.
    add("cottage/WoodenCabin.obj", {place({104, -1, 65}, {{-85, y}}, glm::vec3(6))});
    add("bridge/bridge.obj", {place({-21, 1.7f, 29.8f}, {{-90, y}}, {8, 8, 15})});
    add("Viking/viking_model.obj", {place({85, 1.3f, 62}, {}, glm::vec3(3.2f))});
    add("vikings_logo/vikings_logo.obj", {place({-301, 73, 65}, {{-90, y}}, glm::vec3(10))});
    add("skeleton/skeleton.obj", {place({-103.69f, 1, 16.19f}, {{90, x}, {90, z}}, glm::vec3(2))});
    add("axe/axe.obj", {place({30.77f, -0.5f, 20.5f}, {{2, z}}, glm::vec3(2))});
    add("axe/vikingAxe.obj", {place({65, 0.88f, 57}, {{-24, x}, {10, z}}, glm::vec3(2))});
    add("sword/Sword.obj", {place({85, 2.4f, 69}, {}, {10, 8, 8})});
    add("cube/sphere.obj", {place({0, 1, 2.5f}, {}, glm::vec3(1))});
    add("firefly/firefly.obj", {place({-331.83f, 104.97f, -34.81f}, {}, glm::vec3(4))});
    add("shield/shield1.obj", all(shield1Placements));
    // Shields 2 and 3 use the same list, so both models are drawn at each of its places.
    add("shield/shield2.obj", all(shield23Placements));
    add("shield/shield3.obj", all(shield23Placements));
    add("shield/shield4.obj", all(shield4Placements));
    add("tree/Pine.obj", all(pinePlacements));
    add("tree/Tree_middle_01.obj", all(treePlacements));

    const std::vector<glm::vec3> positions = cameraPositionKeys();
    const std::vector<glm::vec3> directions = cameraDirectionKeys();
    const int w = 480, h = 300, perRow = 3;
    // The 12 default keys give 14 / 3 = 4 rows, and with the 14 pixel label strips a canvas of
    // 1440 x 1256.
    const int rows = static_cast<int>((keys.size() + perRow - 1) / perRow);
    Canvas canvas(perRow * w, rows * (h + 14));
    CellTarget target(w, h);
    for (size_t k = 0; k < keys.size(); ++k) {
        const int key = keys[k];
        // A key past the end shows the last one. Positions and directions are limited separately,
        // as the two lists may differ in length. A negative key turns into a huge size_t and so
        // ends at the last entry too.
        const glm::vec3 eye = positions[std::min<size_t>(key, positions.size() - 1)];
        const glm::vec3 front = directions[std::min<size_t>(key, directions.size() - 1)];
        target.begin();
        // The direction key is relative to the eye, so adding it gives the point that lookAt
        // wants.
        renderer.frame(glm::lookAt(eye, eye + front, glm::vec3(0, 1, 0)),
                       glm::perspective(glm::radians(50.0f), float(w) / float(h), 0.1f, 1000.0f), eye, 0.004f);
        for (const Placed& placed : scene)
            for (const glm::mat4& t : placed.transforms)
                renderer.draw(*placed.model, t);
        const int x0 = static_cast<int>(k % perRow) * w, y0 = static_cast<int>(k / perRow) * (h + 14);
        target.copyTo(canvas, x0, y0 + 14);
        canvas.text(x0 + 2, y0 + 3, "KEY " + std::to_string(key), 1);
    }
    return canvas.save(out) ? 0 : 1;
}

}  // namespace

// Exits with 0 once a sheet is saved, 1 when the context or the saving fails, and 2 for too few
// arguments or an unknown mode.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cout << "usage: model_preview models <sheet.png> [--half] [model paths...] | scene <sheet.png> [route keys...]" << std::endl;
        return 2;
    }
    std::string error;
    // The window's size does not affect the sheets, as drawing goes into a CellTarget with its own
    // size.
    if (!openHiddenContext(64, 64, "model-preview", error)) {
        std::cout << "model_preview: " << error << std::endl;
        return 1;
    }
    glEnable(GL_CULL_FACE);  // wrongly wound faces show up as holes
    // Compiling shaders needs the current context, so the program is built only now.
    const Renderer renderer{buildProgram()};
    const std::string mode = argv[1];
    // Stays 2 when the mode matches neither branch.
    int result = 2;
    if (mode == "models") {
        std::vector<std::string> paths(argv + 3, argv + argc);
        // The option counts only directly after the sheet's path; further on it would be taken for
        // a model path.
        const bool half = !paths.empty() && paths.front() == "--half";
        if (half)
            paths.erase(paths.begin());
        result = renderModelSheet(renderer, argv[2], paths.empty() ? allModelPaths : paths, half);
    } else if (mode == "scene") {
        std::vector<int> keys;
        for (int i = 3; i < argc; ++i)
            keys.push_back(std::atoi(argv[i]));
        if (keys.empty())
            keys = {1, 15, 17, 19, 31, 36, 44, 52, 58, 64, 75, 86};
        result = renderSceneSheet(renderer, argv[2], keys);
    }
    // The models and cell targets are local to the render functions, so they are destroyed while
    // the context still exists.
    glfwTerminate();
    return result;
}
