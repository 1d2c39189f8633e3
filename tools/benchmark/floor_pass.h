#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

class Frustum;
class GameObject;
class Mesh;
class Model;
class Scene;
struct InstancePlacement;

// The cheapest frame that still draws what the demo's lit pass draws: the
// same objects' meshes, in the same order, with the same model matrices and
// the same cull decisions, through one flat-colour program whose only
// uniform is looked up once. No shadow pass, no textures, no lights.
class FloorPass {
public:
    // Needs a current context.
    bool create(std::string& error);

    // Clears the bound framebuffer and draws the lit pass' objects, then the
    // environment-mapped ones, with face culling on as the demo has it.
    void draw(Scene& scene, int width, int height);

    unsigned int drawCalls = 0;  // of the last draw

private:
    void drawMesh(const Mesh& mesh);
    void drawModel(const Model* model, const glm::mat4& modelMatrix);
    void drawObject(const GameObject* object, float extraScale = 1.0f);
    void drawInstances(const GameObject* object, const std::vector<InstancePlacement>& placements);
    bool visible(const GameObject* object, const glm::mat4& modelMatrix) const;

    unsigned int program = 0;
    int mvpLocation = -1;
    glm::mat4 viewProjection{1.0f};
    const Scene* scene = nullptr;
};
