#include "test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/config.h"
#include "app/render_state.h"
#include "app/scene_driver.h"
#include "camera/camera.h"
#include "gpu/uniform_locations.h"
#include "lighting/shadow_map.h"
#include "objects/fog_drift.h"

void resetProcessState() {
    resetConfig();
    forgetAllUniformLocations();
    normalMappingEnabled = false;
    fogEnabled = false;
    shadowCubeMap = 0;
    endReached = false;
    resetMainCamera();
    resetFogDrift();
    shadowTransforms.clear();
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skaldmark-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::filesystem::current_path(previous_);
}

void writeTextFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string readTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
