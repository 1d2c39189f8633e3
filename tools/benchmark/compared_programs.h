#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/program_swap.h"
#include "objects/shader_type.h"

class GameObject;
class Scene;
class Shader;
class ShadowFilter;

// A second set of the programs a frame draws with, built from another run
// directory's Shader/ files, that can change places with the scene's own.
// Frames of the two sets can then alternate in one process, where both meet
// the same load on the machine: on a shared machine the spread between two
// runs of one build is larger than most single changes to a program.
// Owns the programs it builds: destroying it puts the scene's own back and
// deletes them.
class ComparedPrograms {
public:
    // Builds, for every object of `scene`, the lit, depth and reflecting
    // programs from `runDirectory`/Shader/ (an absolute path; with the object's
    // program omissions), and the shadow filter's program. Compile errors are printed
    // as for the scene's own programs; failure() says when one did not link.
    ComparedPrograms(Scene& scene, ShadowFilter& filter, const std::filesystem::path& runDirectory);
    ~ComparedPrograms();
    ComparedPrograms(const ComparedPrograms&) = delete;
    ComparedPrograms& operator=(const ComparedPrograms&) = delete;

    // True when every program built from `runDirectory` linked.
    bool ok() const { return failed.empty(); }
    const std::string& failure() const { return failed; }

    // Exchanges the two sets; a second call restores the scene's own.
    void swap();

private:
    struct ObjectProgram {
        GameObject* object;
        ShaderType kind;
        std::unique_ptr<Shader> built;  // the one that takes the object's own place
    };
    struct FilterProgram {
        unsigned int program = 0;
        bool linked = false;
    };
    void exchangeFilterPrograms();

    std::vector<ObjectProgram> objectPrograms;
    ShadowFilter& filter;
    FilterProgram otherFilter;
    std::optional<ProgramSwap> swapped;  // while the built set draws
    std::string failed;
};
