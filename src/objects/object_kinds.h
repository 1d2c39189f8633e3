#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "objects/game_object.h"

// The scene's object classes. Each is a GameObject bound to its model file,
// constructed at the origin and placed by the scene afterwards; they differ
// in the program kinds they support when rendered.

// The landscape; always drawn, never culled, lit without normal mapping.
class Land : public GameObject {
public:
    Land(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
         DirectionalLight* directionalLight);
    Shader* render(ShaderType kind) override;

    // The coarse ground the shadow depth pass draws instead of `model`
    // ("land/landscape_shadow.obj"); `model` itself when that file is absent
    // or holds no meshes.
    Model* shadowCaster = nullptr;
};

// The log cabin.
class Cottage : public GameObject {
public:
    Cottage(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
            DirectionalLight* directionalLight);
    Shader* render(ShaderType kind) override;
};

// The footbridge over the stream.
class Bridge : public GameObject {
public:
    Bridge(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
           DirectionalLight* directionalLight);
    Shader* render(ShaderType kind) override;
};

// The viking figure.
class Viking : public GameObject {
public:
    Viking(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
           DirectionalLight* directionalLight);
    Shader* render(ShaderType kind) override;
};

// The sign board on the plateau where the flight starts.
class VikingSign : public GameObject {
public:
    VikingSign(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
               DirectionalLight* directionalLight);
    Shader* render(ShaderType kind) override;
};

// The skeleton lying in the grass.
class Skeleton : public GameObject {
public:
    Skeleton(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
             DirectionalLight* directionalLight);
    Shader* render(ShaderType kind) override;
};

// The sword; the reflecting object of the quick variant.
class Sword : public GameObject {
public:
    Sword(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
          DirectionalLight* directionalLight);
    Shader* render(ShaderType kind) override;
};

// The reflecting sphere; drawn only with the basic and environment programs.
class Test_EnironmentMappingObject : public GameObject {
public:
    Test_EnironmentMappingObject(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
                                 DirectionalLight* directionalLight);
    Shader* render(ShaderType kind) override;
};

// Round shields; kind 0-3 picks one of four painted designs.
class Shield : public GameObject {
public:
    Shield(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
           DirectionalLight* directionalLight, int kind);
    Shader* render(ShaderType kind) override;
};

// Kind 0 is the plain axe, kind 1 the viking axe.
class Axe : public GameObject {
public:
    Axe(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
        DirectionalLight* directionalLight, int kind);
    Shader* render(ShaderType kind) override;
};

// Kind 0 is the broadleaf tree, kind 2 the pine.
class Tree : public GameObject {
public:
    Tree(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
         DirectionalLight* directionalLight, int kind);
    Shader* render(ShaderType kind) override;

    bool isPine = false;  // built with the pine model (kind 2)
};

// The scene's moving light: flies its key points and carries a point light.
class Firefly : public GameObject {
public:
    Firefly(glm::vec3 position, Camera* camera, std::vector<PointLight*>* pointLights,
            DirectionalLight* directionalLight);
    Shader* render(ShaderType kind) override;
    // Steps along the path, moves the light along, thickens the fog once the
    // flag says the route has ended.
    void update(bool flag) override;

    PointLight* light = nullptr;
    std::vector<glm::vec3> keyPoints;
};
