#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The files and defines a program was built from, so that it can be built
// again from the same files when they change on disk.
struct ProgramSources {
    std::string vertex;
    std::string fragment;
    std::string geometry;  // empty: a two-stage program
    std::vector<std::string> defines;

    // Whether `file` (a path as given to a Shader, e.g. "Shader/Light.fs") is one of its stages.
    bool uses(const std::filesystem::path& file) const;
    // The stage files, for messages: "Shader/Light.vs + Shader/Light.fs".
    std::string describe() const;
    bool operator<(const ProgramSources& other) const;
};

// Every program built by a Shader, by its GL name, with the sources it came
// from. Shader's constructors fill it; deleteProgram forgets a name.
void rememberProgramSources(unsigned int program, ProgramSources sources);
void forgetProgramSources(unsigned int program);
// For a new context, whose program names start over, and for tests.
void forgetAllProgramSources();

// The programs built from the same sources, grouped, so that a rebuild
// compiles each distinct source once. Only the programs `wanted` accepts.
template <class Wanted>
std::map<ProgramSources, std::vector<unsigned int>> programsBySources(Wanted wanted);

// The whole registry, read by programsBySources.
const std::map<unsigned int, ProgramSources>& rememberedPrograms();

template <class Wanted>
std::map<ProgramSources, std::vector<unsigned int>> programsBySources(Wanted wanted) {
    std::map<ProgramSources, std::vector<unsigned int>> groups;
    for (const auto& [program, sources] : rememberedPrograms())
        if (wanted(sources))
            groups[sources].push_back(program);
    return groups;
}
