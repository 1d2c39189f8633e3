/*
 * Builds a second set of shader programs from another run directory and exchanges it with the set
 * in use. The constructor pairs the address of each object's program slot with its replacement,
 * and swap() exchanges the pairs together with the shadow filter's program id. Check ok() before
 * the first swap, since construction carries on past a link failure.
 */
#include "program_swap.h"

#include <glad/gl.h>

#include <utility>

#include "gpu/shader.h"
#include "lighting/shadow_filter.h"
#include "objects/game_object.h"
#include "scene/scene.h"

namespace fs = std::filesystem;

namespace {

bool linked(unsigned int program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

std::string inShaders(const fs::path& runDirectory, const char* file) {
    return (runDirectory / "Shader" / file).string();
}

// The depth program reads its files relative to the working directory.
Shader* depthProgramIn(const fs::path& runDirectory, const std::vector<std::string>& defines) {
    const fs::path here = fs::current_path();
    // The working directory is process-wide, so it is put back straight after the build; other
    // relative paths depend on it.
    fs::current_path(runDirectory);
    Shader* shader = new Shader(defines);
    fs::current_path(here);
    return shader;
}

}  // namespace

ProgramSwap::ProgramSwap(Scene& scene, ShadowFilter& filter, const fs::path& runDirectory) : filter(filter) {
    const fs::path directory = fs::absolute(runDirectory);
    for (GameObject* object : scene.gameObjects) {
        const ProgramFeatures& features = object->programFeatures;
        const std::pair<ShaderType, Shader*> built[] = {
            {SHADOW_SHADER, new Shader(inShaders(directory, "ShadowMapShader.vs").c_str(),
                                       inShaders(directory, "ShadowMapShader.fs").c_str(), features.lit)},
            {DEPTH_SHADER, depthProgramIn(directory, features.depth)},
            {ENVIRONMENT_SHADER, new Shader(inShaders(directory, "EnvironmentMapShader.vs").c_str(),
                                            inShaders(directory, "EnvironmentMapShader.fs").c_str())},
        };
        for (const auto& [kind, shader] : built) {
            // Only the first failure is kept as the message.
            if (!linked(shader->programId) && failed.empty())
                failed = "a program from " + (directory / "Shader").string() + " did not link";
            // The slot's address is stored, not its content, so the scene's objects must outlive
            // this one and keep their slots in place.
            objectPrograms.push_back({&object->shaders[kind], shader});
        }
    }
    // Only the id is kept, because the filter holds a program id and not a Shader.
    otherFilterProgram = Shader(inShaders(directory, "ShadowFilter.vs").c_str(),
                                inShaders(directory, "ShadowFilter.fs").c_str())
                             .programId;
    if (!linked(otherFilterProgram) && failed.empty())
        failed = "the shadow filter from " + (directory / "Shader").string() + " did not link";
}

void ProgramSwap::swap() {
    // Each exchange is its own inverse, so an even number of calls leaves the scene's own programs
    // in place.
    for (ObjectPrograms& programs : objectPrograms)
        std::swap(*programs.slot, programs.other);
    std::swap(filter.program, otherFilterProgram);
}
