/*
 * Builds a second set of programs and trades it with the set the scene draws with. The constructor
 * compiles three programs per object and one for the filter; swap() then points the objects at
 * them through a ProgramSwap and exchanges the filter's fields by value. Whether the optional
 * holds that ProgramSwap is the only record of which set is drawing, and both swap() and the
 * destructor decide by it.
 */
#include "compared_programs.h"

#include <utility>

#include "gpu/linked_program.h"
#include "gpu/shader.h"
#include "gpu/uniform_locations.h"
#include "lighting/program_defines.h"
#include "lighting/shadow_filter.h"
#include "objects/game_object.h"
#include "scene/scene.h"

namespace fs = std::filesystem;

namespace {

std::unique_ptr<Shader> twoStage(const fs::path& shaders, const char* stem,
                                 const std::vector<std::string>& defines = {}) {
    return std::make_unique<Shader>((shaders / (std::string(stem) + ".vs")).string().c_str(),
                                    (shaders / (std::string(stem) + ".fs")).string().c_str(), defines);
}

}  // namespace

ComparedPrograms::ComparedPrograms(Scene& scene, ShadowFilter& filter, const fs::path& runDirectory) : filter(filter) {
    // Given absolute by the command line's handling, so the name in a message
    // says where the programs came from.
    const fs::path shaders = runDirectory / "Shader";
    for (GameObject* object : scene.gameObjects) {
        const ProgramOmissions& omissions = object->programOmissions;
        // An array rather than an initializer list, whose const elements would not let the
        // unique_ptrs be moved out below.
        std::pair<ShaderType, std::unique_ptr<Shader>> built[] = {
            {SHADOW_SHADER, twoStage(shaders, "ShadowMapShader", litPassDefines(omissions.lit))},
            {DEPTH_SHADER, std::make_unique<Shader>(Shader::depthProgramIn(shaders, omissions.depth))},
            {ENVIRONMENT_SHADER, twoStage(shaders, "EnvironmentMapShader", colourProgramDefines())},
        };
        for (auto& [kind, shader] : built) {
            if (!isLinkedProgram(shader->programId) && failed.empty())
                failed = "a program from " + shaders.string() + " did not link";
            objectPrograms.push_back({object, kind, std::move(shader)});
        }
    }
    // Only the id is kept: the temporary Shader ends with this statement, and the destructor
    // deletes the program by id.
    otherFilter.program = twoStage(shaders, "ShadowFilter")->programId;
    otherFilter.linked = isLinkedProgram(otherFilter.program);
    if (!otherFilter.linked && failed.empty())
        failed = "the shadow filter from " + shaders.string() + " did not link";
}

ComparedPrograms::~ComparedPrograms() {
    // Must come first: while swapped, otherFilter holds the scene's own filter program, and the
    // deletion below would take that one.
    if (swapped)
        swap();
    for (const ObjectProgram& entry : objectPrograms)
        deleteProgram(entry.built->programId);
    deleteProgram(otherFilter.program);
}

void ComparedPrograms::exchangeFilterPrograms() {
    std::swap(filter.program, otherFilter.program);
    std::swap(filter.linked, otherFilter.linked);
}

void ComparedPrograms::swap() {
    if (swapped) {
        swapped.reset();
    } else {
        swapped.emplace();
        for (ObjectProgram& entry : objectPrograms)
            swapped->point(*entry.object, entry.kind, entry.built.get());
    }
    exchangeFilterPrograms();
}
