/*
 * Rebuilds GL programs whose shader sources changed and remembers the errors of those that failed.
 * The public rebuild calls all end in the rebuild template, differing only in the test that picks
 * the program sources. That template updates failures_, which problems() reads, so an error stays
 * listed until the same sources build. A null watch_ means reloading on change is off.
 */
#include "ui/shader_reload.h"

#include <iostream>
#include <set>
#include <vector>

#include "ui/shader_watch.h"
#include "gpu/program_build.h"

ShaderReload::ShaderReload(std::filesystem::path directory, bool watch) : directory_(std::move(directory)) {
    if (watch)
        watch_ = std::make_unique<ShaderWatch>(directory_);
}

// Defined here because destroying the unique_ptr needs the complete ShaderWatch, which the header
// only declares.
ShaderReload::~ShaderReload() = default;

ReloadOutcome ShaderReload::rebuildChanged() {
    if (!watch_)
        return {};
    ReloadOutcome outcome;
    for (const std::filesystem::path& file : watch_->changedFiles()) {
        const ReloadOutcome one = rebuildUsing(file);
        // Both flags can end up true, when one file's programs build and another's do not. A
        // program that uses two changed files is rebuilt once for each.
        outcome.rebuilt |= one.rebuilt;
        outcome.failed |= one.failed;
    }
    return outcome;
}

ReloadOutcome ShaderReload::rebuildAll() {
    if (!watch_) {
        std::cout << "Shader reload: off in an installed demo, whose shaders in " << directory_.string()
                  << " are not for editing; run the demo from a build directory to reload them" << std::endl;
        return {};
    }
    return rebuild([](const ProgramSources&) { return true; });
}

// Works without a watcher too, unlike the other two.
ReloadOutcome ShaderReload::rebuildUsing(const std::filesystem::path& file) {
    return rebuild([&file](const ProgramSources& sources) { return sources.uses(file); });
}

template <class Wanted>
ReloadOutcome ShaderReload::rebuild(Wanted wanted) {
    ReloadOutcome outcome;
    std::set<std::string> printed;  // one file's error, met by every define set, is said once
    std::size_t rebuiltPrograms = 0;
    for (const auto& [sources, programs] : programsBySources(wanted)) {
        const std::string problems = rebuildPrograms(programs, sources);
        if (problems.empty()) {
            failures_.erase(sources);
            rebuiltPrograms += programs.size();
            outcome.rebuilt = true;
            continue;
        }
        // Recorded for every failing set of sources, even when the same text was already printed;
        // a later failure replaces the older text.
        failures_[sources] = problems;
        outcome.failed = true;
        if (printed.insert(problems).second)
            std::cout << "Shader reload: " << sources.describe() << " did not build; the old program keeps drawing\n"
                      << problems << std::flush;
    }
    if (outcome.rebuilt)
        std::cout << "Shader reload: " << rebuiltPrograms << " programs rebuilt" << std::endl;
    return outcome;
}

std::string ShaderReload::problems() const {
    // Sources that differ only in their defines often fail with the same text, which is listed
    // once.
    std::set<std::string> distinct;
    std::string text;
    for (const auto& [sources, problems] : failures_)
        if (distinct.insert(problems).second)
            text += problems;
    return text;
}
