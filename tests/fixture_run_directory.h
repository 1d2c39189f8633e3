#pragma once

#include <glm/glm.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

// One model file of the fixture run directory: a single triangle whose
// extents differ from file to file, so an object's box tells which file it
// loaded.
struct FixtureModel {
    std::string path;  // relative to the run directory, as the objects ask for it
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
};

// Every model file an object class can load, each with its own extents.
const std::vector<FixtureModel>& fixtureModels();
const FixtureModel& fixtureModel(const std::string& path);

// Tiny GLSL programs under dir/Shader/ with the file names the objects build
// and exactly the uniforms the uploads set, each one used so the linker keeps it.
void writeFixtureShaders(const std::filesystem::path& dir);
// The OBJ+MTL files of fixtureModels() under dir.
void writeFixtureModels(const std::filesystem::path& dir);

// A temporary run directory holding the fixture shaders and models, which is
// the working directory for the object's lifetime.
class FixtureRunDirectory {
public:
    FixtureRunDirectory();
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    ScopedWorkingDirectory workingDirectory_;
};
