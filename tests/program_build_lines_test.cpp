// A failed reload names the line of the file the error is on, whatever the
// defines put in front of the file's text and whether it has a `#version`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl_test.h"
#include "gpu/program_build.h"
#include "gpu/program_sources.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kVertex = "#version 440 core\nvoid main() { gl_Position = vec4(0.0); }\n";

struct BrokenFileCase {
    const char* name;
    const char* fragment;  // the file's text, an error on `line`
    // Counted from 1 in the text as written to disk, with the `#version`, blank and comment lines
    // included.
    int line;
};

void PrintTo(const BrokenFileCase& c, std::ostream* os) { *os << c.name; }

const BrokenFileCase kBrokenFiles[] = {
    {"OneLineWithoutVersion", "void main() { undeclared = 1.0; }\n", 1},
    {"VersionAndAnErrorOnLineThree",
     "#version 440 core\nout vec4 colour;\nvoid main() { colour = undeclared; }\n", 3},
    {"VersionAndAnErrorFurtherDown",
     "#version 440 core\nout vec4 colour;\n\n// a comment\nvoid main() {\n    colour = vec4(1.0);\n"
     "    colour.x = undeclared;\n}\n",
     7},
};

// GLTest is already a gtest fixture, so only the parameter interface is added; TestWithParam would
// bring in a second testing::Test base.
class ReloadErrorLine : public GLTest, public testing::WithParamInterface<BrokenFileCase> {};

// The files are written once and stay broken, so the rebuild fails without any edit between the
// two builds.
TEST_P(ReloadErrorLine, IsTheFilesOwnLine) {
    const BrokenFileCase& c = GetParam();
    TempDir dir;
    const fs::path vertex = dir / "lines.vs";
    const fs::path fragment = dir / "lines.fs";
    writeTextFile(vertex, kVertex);
    writeTextFile(fragment, c.fragment);
    for (const std::vector<std::string>& defines :
         {std::vector<std::string>{}, std::vector<std::string>{"SHADOWS", "FOG", "MSAA 4", "A", "B"}}) {
        SCOPED_TRACE(std::to_string(defines.size()) + " defines");
        const ProgramSources sources{vertex.string(), fragment.string(), "", defines};
        testing::internal::CaptureStdout();  // start-up's own report of the broken file
        const unsigned int program = buildProgram(sources);
        testing::internal::GetCapturedStdout();
        const std::string problems = rebuildPrograms({program}, sources);
        forgetProgramSources(program);
        glDeleteProgram(program);

        const std::string wanted = fragment.string() + ":" + std::to_string(c.line) + ":";
        ASSERT_FALSE(problems.empty());
        std::size_t located = 0;
        // Checks each place the fragment file is named, not just the first, since a compiler may
        // report several errors for one mistake.
        for (std::size_t at = problems.find(fragment.string() + ":"); at != std::string::npos;
             at = problems.find(fragment.string() + ":", at + 1)) {
            if (problems[at + fragment.string().size() + 1] == ' ')
                continue;  // a line without a place
            EXPECT_EQ(problems.compare(at, wanted.size(), wanted), 0) << problems;
            ++located;
        }
        // Without this the test would pass when no message gave a line at all, as the loop skips
        // those.
        EXPECT_GT(located, 0u) << problems;
        EXPECT_EQ(problems.find(vertex.string()), std::string::npos) << "the vertex file compiles: " << problems;
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramBuild, ReloadErrorLine, testing::ValuesIn(kBrokenFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
