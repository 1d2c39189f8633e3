/*
 * One process-wide map ties GL program names to the sources they were built from; the free
 * functions fill, shrink and expose that same map.
 */
#include "gpu/program_sources.h"

#include <tuple>

namespace {

std::map<unsigned int, ProgramSources>& registry() {
    static std::map<unsigned int, ProgramSources> byProgram;
    return byProgram;
}

}  // namespace

bool ProgramSources::uses(const std::filesystem::path& file) const {
    // Compares paths as text, without touching the disk: "Shader/./Light.fs" matches
    // "Shader/Light.fs", but an absolute path does not match a relative one.
    const std::filesystem::path wanted = file.lexically_normal();
    for (const std::string* stage : {&vertex, &fragment, &geometry})
        if (!stage->empty() && std::filesystem::path(*stage).lexically_normal() == wanted)
            return true;
    return false;
}

std::string ProgramSources::describe() const {
    std::string text = vertex + " + " + fragment;
    if (!geometry.empty())
        text += " + " + geometry;
    return text;
}

// Defines compare in order, so the same names listed differently form separate groups.
bool ProgramSources::operator<(const ProgramSources& other) const {
    return std::tie(vertex, fragment, geometry, defines) <
           std::tie(other.vertex, other.fragment, other.geometry, other.defines);
}

void rememberProgramSources(unsigned int program, ProgramSources sources) {
    // Replaces any entry already under this name.
    registry()[program] = std::move(sources);
}

void forgetProgramSources(unsigned int program) { registry().erase(program); }

void forgetAllProgramSources() { registry().clear(); }

const std::map<unsigned int, ProgramSources>& rememberedPrograms() { return registry(); }
