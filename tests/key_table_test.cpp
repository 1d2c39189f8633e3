/*
 * Checks that the key table agrees with itself and with the texts that describe it. Small
 * line-based parsers reduce the manual pages, the README and the --help output to lists of key
 * names or sets of option names, which the tests then compare with the table or with each other.
 * Key names are compared as vectors, so order and repeats count; options are compared as sets, so
 * only their presence does.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "inspect/frame_options.h"
#include "test_support.h"
#include "ui/frame_keys.h"
#include "ui/key_table.h"

namespace {

const std::filesystem::path kSourceDir = SKALDMARK_SOURCE_DIR;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

// The lines of a manual page's section `name`, up to the next one.
std::vector<std::string> manualSection(const std::filesystem::path& page, const std::string& name) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : lines(readTextFile(page))) {
        if (line.rfind(".SH ", 0) == 0) {
            // Any section heading ends the one before; a name that matches no heading gives an
            // empty section.
            inside = line == ".SH " + name;
            continue;
        }
        if (inside)
            section.push_back(line);
    }
    return section;
}

// The text a tag line (the one after .TP) sets: `.BR F2 " / " Shift+F2`
// reads "F2 / Shift+F2", `\-` reads "-".
std::string tagText(const std::string& line) {
    std::string text;
    bool quoted = false;
    // Starts after the macro's name. Spaces outside quotes only separate arguments and are
    // dropped, while quoted ones are text: `.BR \-h ", " \-\-help` reads "-h, --help". The extra
    // step after `\-` keeps its dash from being added twice.
    for (std::size_t i = line.find(' ') + 1; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-')
            text += '-', ++i;
        else if (line[i] != ' ' || quoted)
            text += line[i];
    }
    return text;
}

std::vector<std::string> manualTags(const std::filesystem::path& page, const std::string& section) {
    std::vector<std::string> tags;
    const std::vector<std::string> body = manualSection(page, section);
    // Stopping one short keeps body[i + 1] valid when .TP is the section's last line.
    for (std::size_t i = 0; i + 1 < body.size(); ++i)
        if (body[i] == ".TP")
            tags.push_back(tagText(body[i + 1]));
    return tags;
}

std::vector<std::string> tableKeyNames() {
    std::vector<std::string> names;
    for (const KeyRow& row : keyTable())
        names.push_back(row.names);
    return names;
}

// The long options named at the start of `lines`' entries.
std::set<std::string> longOptions(const std::vector<std::string>& entries, const std::regex& entry) {
    // match[1] is the bare option name, without the short form before it.
    std::set<std::string> options;
    for (const std::string& line : entries) {
        std::smatch match;
        if (std::regex_search(line, match, entry))
            options.insert(match[1]);
    }
    return options;
}

std::set<std::string> helpOptions(const std::string& help) {
    // The entry must be indented, with any short form joined to the comma, as in "  -h,--help".
    // The anchor skips options merely mentioned later in a line.
    return longOptions(lines(help), std::regex(R"(^\s+(?:-\w,)?(--[a-z][a-z-]*))"));
}

std::set<std::string> manualOptions(const std::filesystem::path& page) {
    // Unlike in the help, tags have no indent and a space follows the comma: "-h, --help".
    return longOptions(manualTags(page, "OPTIONS"), std::regex(R"(^(?:-\w, )?(--[a-z][a-z-]*))"));
}

TEST(KeyTable, EveryKeyIsBoundOnceAndEveryActionHasAKey) {
    std::set<int> keys;
    for (const KeyRow& row : keyTable())
        for (const KeyBinding& binding : row.bindings) {
            EXPECT_TRUE(keys.insert(binding.key).second) << "key " << binding.key << " in " << row.names;
            // Addresses are compared: the lookup must return the table's own row, not an equal
            // copy.
            EXPECT_EQ(keyRow(binding.key), &row);
            EXPECT_EQ(keyBinding(binding.key)->action, binding.action);
        }
    // Walks the enum by value, so an action numbered above MoveFast would not be checked here.
    for (int action = static_cast<int>(KeyAction::Close); action <= static_cast<int>(KeyAction::MoveFast); ++action)
        EXPECT_FALSE(keysFor(static_cast<KeyAction>(action)).empty()) << "action " << action;
    // Several keys may switch to the same technique; the set counts each index once.
    std::set<int> techniques;
    for (int key : keysFor(KeyAction::SwitchTechnique))
        techniques.insert(keyBinding(key)->index);
    EXPECT_EQ(techniques.size(), static_cast<std::size_t>(kTechniqueCount));
    EXPECT_EQ(keyBinding(GLFW_KEY_9), nullptr);
}

TEST(KeyTable, MovementKeysAreTheFreeCamerasAndNoPressAction) {
    for (int key : {GLFW_KEY_W, GLFW_KEY_SPACE, GLFW_KEY_RIGHT_CONTROL, GLFW_KEY_LEFT_SHIFT}) {
        ASSERT_NE(keyRow(key), nullptr) << key;
        EXPECT_TRUE(keyRow(key)->freeCameraOnly) << key;
        // These keys have rows in the table, yet pressing one yields None even with the free
        // camera on.
        EXPECT_EQ(keyAction(key, true), KeyAction::None) << key;
    }
}

// --help and the overlay are made from the table; the manual page and the
// README's Controls table are written by hand and must name the same keys
// in the same order.
TEST(KeyTable, HelpTextsNameEveryRow) {
    const std::string help = parseCommandLine({"--help"}).text;
    const std::string overlay = frameKeysHelp();
    for (const KeyRow& row : keyTable()) {
        // The spaces around the name stop a short one matching inside a longer: "  F1 " is not
        // found in "  F11 ".
        EXPECT_NE(help.find("  " + row.names + " "), std::string::npos) << row.names << "\n" << help;
        EXPECT_NE(help.find(row.does), std::string::npos) << row.does;
        // A row may have no bindings, and front() on an empty list is undefined; such a row counts
        // as no frame key.
        const KeyAction action = row.bindings.empty() ? KeyAction::None : row.bindings.front().action;
        const bool frameKey = action == KeyAction::SwitchTechnique || action == KeyAction::NextView;
        // Tests both directions: the overlay must name the frame keys' rows and must leave out all
        // others.
        EXPECT_EQ(overlay.find(row.names + ": " + row.does) != std::string::npos, frameKey) << overlay;
    }
}

TEST(KeyTable, ManualPageListsExactlyTheTablesKeys) {
    EXPECT_EQ(manualTags(kSourceDir / "packaging/skaldmark-demo.1", "KEYS"), tableKeyNames());
}

TEST(KeyTable, ReadmeControlsTableListsExactlyTheTablesKeys) {
    std::vector<std::string> names;
    bool inside = false;
    for (const std::string& line : lines(readTextFile(kSourceDir / "README.md"))) {
        if (line.rfind("## ", 0) == 0)
            inside = line == "## Controls";
        else if (inside && line.rfind("| ", 0) == 0)
            names.push_back(line.substr(2, line.find(" |", 2) - 2));
    }
    // Also keeps the erase below from running on an empty list when the heading or its table is
    // not found.
    ASSERT_GT(names.size(), 2u);
    names.erase(names.begin());  // the header row; the rule "|---|..." starts without a space
    EXPECT_EQ(names, tableKeyNames());
}

// Each manual page lists the options its program's --help lists, no more.
TEST(ManualPages, ListTheOptionsOfTheProgramsHelp) {
    struct Page {
        std::string program;
        const char* page;
    };
    std::vector<Page> pages = {{SKALDMARK_DEMO_PATH, "packaging/skaldmark-demo.1"}};
#ifdef SKALDMARK_CAPTURE_PATH
    pages.push_back({SKALDMARK_CAPTURE_PATH, "packaging/skaldmark-capture.1"});
#endif
    for (const Page& page : pages) {
        const ToolRun help = runProgram(page.program, {"--help"});
        ASSERT_EQ(help.exitCode, 0) << page.program << "\n" << help.err;
        const std::set<std::string> fromHelp = helpOptions(help.out);
        // Two empty sets would compare equal, so a help format the pattern no longer matches has
        // to fail here.
        EXPECT_GT(fromHelp.size(), 3u) << help.out;
        EXPECT_EQ(manualOptions(kSourceDir / page.page), fromHelp) << page.page << "\n" << help.out;
    }
}

}  // namespace
