#pragma once

#include <filesystem>
#include <string>
#include <vector>

class Scene;
class Shader;
class ShadowFilter;

// A second set of the programs a frame draws with, built from another run
// directory's Shader/ files, that can change places with the scene's own.
// Frames of the two sets can then alternate in one process, where both meet
// the same load on the machine: on a shared machine the spread between two
// runs of one build is larger than most single changes to a program.
class ProgramSwap {
public:
    // Builds, for every object of `scene`, the lit, depth and reflecting
    // programs from `runDirectory`/Shader/ (with the object's program
    // features), and the shadow filter's program. Compile errors are printed
    // as for the scene's own programs; `error` says when a program did not link.
    ProgramSwap(Scene& scene, ShadowFilter& filter, const std::filesystem::path& runDirectory);

    // True when every program built from `runDirectory` linked.
    bool ok() const { return failed.empty(); }
    const std::string& failure() const { return failed; }

    // Exchanges the two sets; a second call restores the scene's own.
    void swap();

private:
    struct ObjectPrograms {
        Shader** slot;      // the object's own entry
        Shader* other;      // the program waiting to take its place
    };
    std::vector<ObjectPrograms> objectPrograms;
    ShadowFilter& filter;
    unsigned int otherFilterProgram = 0;
    std::string failed;
};
