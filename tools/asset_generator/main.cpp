// Writes every model of the village, with its materials and textures, into
// the run directory's Resources/Model/. Deterministic: fixed seeds only.
#include "models.h"
#include "terrain.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

namespace {

// One row of the table in main. It holds a function rather than a finished model, so each model is
// built only when its turn comes and is released before the next.
struct ModelEntry {
    std::string path;
    std::function<ModelData()> build;
    int drawnInstances;  // how many times the full pass draws it
};

}  // namespace

// Returns 2 when the output directory is missing from the command line, 1 when the terrain check
// or a write fails, and 0 on success. A failed write stops the run at once; the models written
// before it are left in place.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cout << "usage: skaldmark-assets <output directory> [terrain map png]" << std::endl;
        return 2;
    }
    const std::string outDir = argv[1];
    const auto start = std::chrono::steady_clock::now();

    // Both landscape entries capture this grid by reference, so it must outlive the table. Sharing
    // it also makes the landscape, its shadow caster and the map agree.
    const TerrainGrid grid = buildTerrainGrid();
    std::cout << "terrain checks:" << std::endl;
    // Runs before the first write, so that a terrain that fails leaves earlier output as it was.
    if (!checkTerrain(grid, 2.0f)) {
        std::cout << "asset generator: the terrain does not fit the scene; nothing written" << std::endl;
        return 1;
    }

    const std::vector<ModelEntry> entries = {
        {"land/landscape.obj", [&grid] { return buildLandscape(grid); }, 1},
        {"land/landscape_shadow.obj", [&grid] { return buildLandscapeShadowCaster(grid); }, 0},
        {"cottage/WoodenCabin.obj", buildCottage, 1},
        {"bridge/bridge.obj", buildBridge, 1},
        {"Viking/viking_model.obj", buildViking, 1},
        {"vikings_logo/vikings_logo.obj", buildVikingSign, 1},
        {"skeleton/skeleton.obj", buildSkeleton, 1},
        {"shield/shield1.obj", [] { return buildShield(1); }, 2},
        {"shield/shield2.obj", [] { return buildShield(2); }, 1},
        {"shield/shield3.obj", [] { return buildShield(3); }, 1},
        {"shield/shield4.obj", [] { return buildShield(4); }, 1},
        {"sword/Sword.obj", buildSword, 0},
        {"axe/axe.obj", buildAxe, 1},
        {"axe/vikingAxe.obj", buildVikingAxe, 1},
        {"tree/Tree_middle_01.obj", buildBroadleafTree, 1},
        {"tree/Pine.obj", buildPine, 22},
        {"firefly/firefly.obj", buildFirefly, 1},
        {"cube/sphere.obj", buildSphere, 0},
    };

    size_t sceneTriangles = 0;
    for (const ModelEntry& entry : entries) {
        const ModelData model = entry.build();
        if (!writeModel(model, outDir, entry.path))
            return 1;
        const size_t triangles = model.triangleCount();
        // Weighs each model by its draw count: a pine of 1000 triangles would add 22000. Models
        // with a count of 0 are still built and written but add nothing.
        sceneTriangles += triangles * static_cast<size_t>(entry.drawnInstances);
        std::printf("  %-32s %7zu triangles x %2d drawn\n", entry.path.c_str(), triangles, entry.drawnInstances);
    }
    std::printf("  scene as the passes draw it: %zu triangles\n", sceneTriangles);
    // The map is optional and comes last, so a failure here still leaves all the models written.
    if (argc > 2 && !writeTerrainMap(grid, argv[2]))
        return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assets written to %s in %.1f s\n", outDir.c_str(), seconds);
    return 0;
}
