#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "gpu/program_sources.h"

class ShaderWatch;

// What one round of rebuilding did.
struct ReloadOutcome {
    bool rebuilt = false;  // some program now draws with new code
    bool failed = false;   // some program did not build and keeps its old code
};

// Rebuilds the programs made from shader files that change on disk, with
// the defines they were built with, in place (see rebuildPrograms), and
// keeps the failures until a good version is saved.
class ShaderReload {
public:
    // Watches `directory` when `watch` (a run directory); an installed demo's
    // data is not the user's to edit, so there nothing is watched.
    ShaderReload(std::filesystem::path directory, bool watch);
    ~ShaderReload();

    // Once per frame: the programs made from files saved since the last call.
    ReloadOutcome rebuildChanged();
    // Every program (F5); in an installed demo one line says why not.
    ReloadOutcome rebuildAll();
    // The programs made from `file`, as a saved file would rebuild them.
    ReloadOutcome rebuildUsing(const std::filesystem::path& file);

    // The compiler's and linker's lines of every program that does not build
    // now, one "file:line:column: message" per line; empty when all do.
    std::string problems() const;

private:
    template <class Wanted>
    ReloadOutcome rebuild(Wanted wanted);

    std::filesystem::path directory_;
    std::unique_ptr<ShaderWatch> watch_;
    std::map<ProgramSources, std::string> failures_;
};
