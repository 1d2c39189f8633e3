#pragma once

#include "image_writer.h"
#include "obj_writer.h"

#include <cstdint>
#include <string>

// A surface recipe's output: colour, and height for the normal map (red channel).
struct SurfaceImages {
    Image colour;
    Image height;
};

// Wood with grain along u; `planks` > 0 splits it into boards across v.
SurfaceImages woodSurface(int size, const glm::vec3& light, const glm::vec3& dark, int planks, uint32_t seed);
// Logs seen from the side: grain along v (the log's length) with bark patches.
SurfaceImages logSurface(int size, uint32_t seed);
// Bark with furrows running along v.
SurfaceImages barkSurface(int size, const glm::vec3& tint, uint32_t seed);
// Overlapping wooden shingles in rows.
SurfaceImages shingleSurface(int size, uint32_t seed);
// Rough stones set in mortar.
SurfaceImages stoneSurface(int size, uint32_t seed);
// Forged or brushed metal.
SurfaceImages metalSurface(int size, const glm::vec3& tint, float roughness, uint32_t seed);
// Woven cloth, leather, fur, bone: colour with fine variation.
SurfaceImages clothSurface(int size, const glm::vec3& tint, uint32_t seed);
SurfaceImages speckledSurface(int size, const glm::vec3& tint, float variation, float scale, uint32_t seed);

// Specular map from a height map: bright where the surface is raised and smooth.
Image specularFrom(const Image& height, float base, float gain);

// Adds a material named `name` with <name>_diffuse.png, and when wanted a
// normal map (<name>_normal.png) and a specular map (<name>_specular.png).
void addSurfaceMaterial(ModelData& model, const std::string& name, const SurfaceImages& surface, float shininess,
                        float normalStrength, float specularBase, float specularGain);
// Adds a material with only a diffuse texture (RGB or RGBA).
void addDiffuseMaterial(ModelData& model, const std::string& name, Image diffuse, float shininess,
                        const glm::vec3& specular = glm::vec3(0.1f));
