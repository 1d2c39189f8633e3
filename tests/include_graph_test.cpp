// The library's modules (a header with its source) and the includes between
// them: no module may reach itself through its includes, and the lower
// layers take nothing from app/ but the settings and the render switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// "frame/scene_driver" -> the modules it includes, by the same kind of name.
using IncludeGraph = std::map<std::string, std::set<std::string>>;

// Drops the extension to get the key, so targets/target.h and targets/target.cpp add to one set,
// and a file with no matching include still leaves an entry. An include counts only if it is
// quoted, ends in .h and exists when resolved from the source root. A module's own header is
// skipped, or every source including it would be a circle of one.
IncludeGraph readIncludeGraph(const fs::path& sourceRoot) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)\.h")re");
    IncludeGraph graph;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
        const fs::path file = entry.path();
        if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp"))
            continue;
        // The generic form uses forward slashes on every platform, so the key matches the text of
        // the include lines.
        const std::string module = fs::relative(file, sourceRoot).replace_extension().generic_string();
        std::set<std::string>& includes = graph[module];
        std::ifstream in(file);
        std::smatch match;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, match, include) && fs::exists(sourceRoot / (match[1].str() + ".h")) &&
                match[1].str() != module)
                includes.insert(match[1].str());
    }
    return graph;
}

// One circle of modules (its first module repeated at the end), or empty.
std::vector<std::string> findCircle(const IncludeGraph& graph) {
    // Unseen must stay first: looking up a new module in marks creates it with value zero. Done
    // means that everything reachable was searched without a circle, so the module is not entered
    // again.
    enum class Mark { Unseen, OnPath, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::vector<std::string> circle;
    // A std::function, so that the lambda can call itself by name. True means circle is filled and
    // the whole search unwinds at once.
    std::function<bool(const std::string&)> visit = [&](const std::string& module) {
        marks[module] = Mark::OnPath;
        path.push_back(module);
        const auto found = graph.find(module);
        if (found != graph.end())
            for (const std::string& next : found->second) {
                if (marks[next] == Mark::OnPath) {
                    // Modules that merely lead to the circle are cut off: with path a, b, c and
                    // next b, the result is b, c, b.
                    circle.assign(std::find(path.begin(), path.end(), next), path.end());
                    circle.push_back(next);
                    return true;
                }
                if (marks[next] == Mark::Unseen && visit(next))
                    return true;
            }
        path.pop_back();
        marks[module] = Mark::Done;
        return false;
    };
    // Starts from every module, since one start may not reach them all. The map's sorted order
    // makes frame/driver the first start in the planted test, which fixes the text expected there.
    for (const auto& [module, includes] : graph)
        if (marks[module] == Mark::Unseen && visit(module))
            return circle;
    return {};
}

std::string joined(const std::vector<std::string>& modules) {
    std::string text;
    for (const std::string& module : modules)
        text += (text.empty() ? "" : " -> ") + module;
    return text;
}

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text can be read back at
    // once. An existing file is replaced.
    std::ofstream(file) << text;
}

}  // namespace

TEST(IncludeGraph, NoModuleReachesItselfThroughItsIncludes) {
    const std::vector<std::string> circle = findCircle(readIncludeGraph(SKALDMARK_SOURCE_DIR "/src"));
    EXPECT_TRUE(circle.empty()) << "include circle: " << joined(circle);
}

TEST(IncludeGraph, APlantedCircleIsFound) {
    const TempDir tree;
    writeFile(tree.path() / "frame/driver.h", "#include \"targets/target.h\"\n");
    writeFile(tree.path() / "targets/target.h", "#pragma once\n");
    writeFile(tree.path() / "targets/target.cpp", "#include \"targets/target.h\"\n#include <vector>\n");
    EXPECT_TRUE(findCircle(readIncludeGraph(tree.path())).empty());

    // The source includes the driver's header, which includes its header back.
    writeFile(tree.path() / "targets/target.cpp", "#include \"targets/target.h\"\n#include \"frame/driver.h\"\n");
    EXPECT_EQ(joined(findCircle(readIncludeGraph(tree.path()))), "frame/driver -> targets/target -> frame/driver");
}

TEST(IncludeGraph, LowerLayersTakeOnlyTheSettingsAndRenderSwitchesFromApp) {
    const std::set<std::string> allowed = {"app/config", "app/render_state"};
    for (const auto& [module, includes] : readIncludeGraph(SKALDMARK_SOURCE_DIR "/src")) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (module.rfind("app/", 0) == 0)
            continue;
        // Only direct includes are checked here; each lower module answers for its own.
        for (const std::string& included : includes)
            EXPECT_TRUE(included.rfind("app/", 0) != 0 || allowed.count(included))
                << module << " includes " << included;
    }
}
