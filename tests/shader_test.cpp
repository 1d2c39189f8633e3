/*
 * Builds `Shader` programs from GLSL files written to temporary directories and checks the printed
 * reports, the link status and that no GL error is left. Most of it is a table: each row names the
 * files to write, the constructor to call and the text that must or must not be printed, and one
 * parameterized test runs them from a working directory that holds "Shader/". Two further tests
 * pass full paths, one for the length of a printed compile log and one for preprocessor defines.
 * Standard output is captured only around construction, so every build whose text matters has to
 * sit between the capture calls.
 */
#include "gpu/shader.h"

#include "gl_test.h"
#include "test_support.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

const char* const vertexSource = R"(#version 440 core
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";

const char* const fragmentSource = R"(#version 440 core
out vec4 colour;
void main() { colour = vec4(1.0); }
)";

// `max_vertices` is 6 faces times 3 vertices; a seventh face would need it raised. `EndPrimitive`
// closes the strip after each triangle, as otherwise the vertices of the next face would continue
// it.
const char* const geometrySource = R"(#version 440 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 18) out;
void main() {
    for (int face = 0; face < 6; ++face) {
        gl_Layer = face;
        for (int i = 0; i < 3; ++i) {
            gl_Position = gl_in[i].gl_Position;
            EmitVertex();
        }
        EndPrimitive();
    }
}
)";

// The same as `fragmentSource` but for the semicolon after `vec4(1.0)`, so the fragment stage
// alone fails to compile.
const char* const brokenFragmentSource = R"(#version 440 core
out vec4 colour;
void main() { colour = vec4(1.0) }
)";

// Matched letter for letter against the output, so its spelling has to stay what `Shader` prints.
const std::string readFailure = "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ\n";

// Counts matches that do not overlap, as the search resumes behind the whole match: "aa" occurs
// twice in "aaaa". `part` must not be empty, or the search would find the same position forever.
int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// `status` starts at 0, so a query that fails and writes nothing counts as not linked.
bool linked(unsigned int program) {
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

// Which program to build from a working directory holding "Shader/" files.
enum class Form { TwoStage, Depth };

// One row of the table: what to put on disk, how to build, and what must be seen afterwards.
struct ShaderCase {
    const char* name;
    Form form;
    std::map<std::string, const char*> files;  // written under Shader/
    // Counts reports per build, not per absent file: with all three depth files absent the value
    // is still 1.
    int readFailures;
    std::vector<std::string> expected;    // each must appear in the output
    std::vector<std::string> unexpected;  // none may appear
    // The expected link status only; the program name has to be nonzero in either case.
    bool links;
};

// Lets GoogleTest name the row in a failure message instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ShaderCase& c) { return out << c.name; }

// The first string becomes part of the test's name, so it must be unique and made of letters and
// digits. "ERROR::" as unexpected text rules out a report from any stage.
const ShaderCase shaderCases[] = {
    {"TwoStageBuilds", Form::TwoStage,
     {{"a.vs", vertexSource}, {"a.fs", fragmentSource}}, 0, {}, {"ERROR::"}, true},
    {"DepthBuilds", Form::Depth,
     {{"TestDepthShader.vs", vertexSource}, {"TestDepthShader.fs", fragmentSource},
      {"TestDepthShader.gs", geometrySource}},
     0, {}, {"ERROR::"}, true},
    // The message carries its own line feed, so the driver's log starts on the next line.
    {"FragmentSyntaxError", Form::TwoStage,
     {{"a.vs", vertexSource}, {"a.fs", brokenFragmentSource}}, 0,
     {"ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n", "ERROR::SHADER::PROGRAM::LINKING_FAILED\n"},
     {"ERROR::SHADER::VERTEX::", "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n\n"}, false},
    // Neither text is kept: the readable fragment file is compiled from empty text too.
    {"MissingVertexFile", Form::TwoStage, {{"a.fs", fragmentSource}}, 1,
     {"ERROR::SHADER::VERTEX::COMPILATION_FAILED\n", "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n"}, {}, false},
    {"MissingFragmentFile", Form::TwoStage, {{"a.vs", vertexSource}}, 1,
     {"ERROR::SHADER::VERTEX::COMPILATION_FAILED\n", "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n"}, {}, false},
    // The geometry file is read last: the other two stages keep their texts.
    {"MissingGeometryFile", Form::Depth,
     {{"TestDepthShader.vs", vertexSource}, {"TestDepthShader.fs", fragmentSource}}, 1,
     {"ERROR::SHADER::GEOMETRY::COMPILATION_FAILED\n"},
     {"ERROR::SHADER::VERTEX::", "ERROR::SHADER::FRAGMENT::"}, false},
    {"NoDepthFilesAtAll", Form::Depth, {}, 1,
     {"ERROR::SHADER::VERTEX::COMPILATION_FAILED\n", "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n",
      "ERROR::SHADER::GEOMETRY::COMPILATION_FAILED\n"},
     {}, false},
};

class ShaderTest : public GLTest, public ::testing::WithParamInterface<ShaderCase> {};

}  // namespace

TEST_P(ShaderTest, BuildsAndReports) {
    const ShaderCase& c = GetParam();
    TempDir dir;
    // With an empty map nothing is written, so the row without depth files has no "Shader" folder
    // either.
    for (const auto& [name, text] : c.files)
        writeTextFile(dir / "Shader" / name, text);
    // Both constructors are used with files found relative to the working directory, so this has
    // to come before the build. Being declared after `dir`, it is also destroyed before it.
    ScopedWorkingDirectory inDir(dir.path());

    testing::internal::CaptureStdout();
    // The `Shader` is a temporary that ends with this statement and only its id is kept, so the
    // checks below need the program to outlive the object.
    const unsigned int program =
        c.form == Form::Depth ? Shader().programId : Shader("Shader/a.vs", "Shader/a.fs").programId;
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_NE(program, 0u);
    EXPECT_EQ(countOf(out, readFailure), c.readFailures) << out;
    for (const std::string& part : c.expected)
        EXPECT_TRUE(contains(out, part)) << "missing \"" << part << "\" in:\n" << out;
    for (const std::string& part : c.unexpected)
        EXPECT_FALSE(contains(out, part)) << "unexpected \"" << part << "\" in:\n" << out;
    EXPECT_EQ(linked(program), c.links) << out;
    // A failed compile or link is a status and not a GL error, so the queue must be empty for the
    // broken rows too.
    EXPECT_TRUE(drainGLErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, ShaderTest, ::testing::ValuesIn(shaderCases),
                         [](const ::testing::TestParamInfo<ShaderCase>& info) { return std::string(info.param.name); });

using ShaderLogTest = GLTest;

// The driver's log is printed cut to 511 characters.
TEST_F(ShaderLogTest, LongCompileLogIsCut) {
    // An undeclared name of 700 letters makes the driver's message long if it quotes the name; the
    // assertion on the log's size below checks that it did.
    const std::string source = "#version 440 core\nout vec4 colour;\nvoid main() { colour = vec4(" +
                               std::string(700, 'q') + "); }\n";
    TempDir dir;
    writeTextFile(dir / "a.vs", vertexSource);
    writeTextFile(dir / "a.fs", source);

    // The full log, fetched with room to spare, for comparison.
    const GLuint probe = glCreateShader(GL_FRAGMENT_SHADER);
    const char* text = source.c_str();
    glShaderSource(probe, 1, &text, nullptr);
    glCompileShader(probe);
    std::string fullLog(4096, '\0');
    GLsizei length = 0;
    glGetShaderInfoLog(probe, static_cast<GLsizei>(fullLog.size()), &length, fullLog.data());
    // `length` leaves out the terminating null, so this trims the padding and `size()` becomes the
    // length of the log itself.
    fullLog.resize(static_cast<std::size_t>(length));
    glDeleteShader(probe);
    // A log of 511 characters or fewer would be printed whole and the test would prove nothing
    // about the cut.
    ASSERT_GT(fullLog.size(), 511u);

    testing::internal::CaptureStdout();
    Shader shader((dir / "a.vs").c_str(), (dir / "a.fs").c_str());
    const std::string out = testing::internal::GetCapturedStdout();

    // The line feed right after 511 characters pins the cut, since a longer print would have the
    // log's next character there. Only the start of the output is compared, because the failed
    // link is reported after it.
    const std::string expected = "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n" + fullLog.substr(0, 511) + "\n";
    EXPECT_EQ(out.substr(0, expected.size()), expected);
}

// Defines switch code of one file in or out, in both stages, without touching
// the `#version` line the compiler wants first.
TEST_F(ShaderLogTest, DefinesSwitchCodeInBothStages) {
    TempDir dir;
    // `lift` feeds `gl_Position`, and `tint` below feeds `colour`: a uniform that does not affect
    // the output may be dropped by the compiler and would then have no location.
    writeTextFile(dir / "a.vs", R"(#version 440 core
layout(location = 0) in vec3 position;
#ifdef LIFTED
uniform float lift;
#endif
void main() {
    gl_Position = vec4(position, 1.0);
#ifdef LIFTED
    gl_Position.y += lift;
#endif
}
)");
    writeTextFile(dir / "a.fs", R"(#version 440 core
out vec4 colour;
#ifdef TINTED
uniform vec4 tint;
#endif
void main() {
    colour = vec4(1.0);
#ifdef TINTED
    colour *= tint;
#endif
}
)");
    // Each name is tested in one file only, so the row with "TINTED" alone also shows that the
    // vertex stage stays as it was.
    const struct {
        std::vector<std::string> defines;
        bool lift, tint;
    } cases[] = {{{}, false, false}, {{"TINTED"}, false, true}, {{"LIFTED", "TINTED"}, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.defines.size()) + " defines");
        testing::internal::CaptureStdout();
        const unsigned int program = Shader((dir / "a.vs").c_str(), (dir / "a.fs").c_str(), c.defines).programId;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(linked(program));
        // The location is -1 when the program has no active uniform of that name, which is how the
        // test sees whether the guarded code was compiled.
        EXPECT_EQ(glGetUniformLocation(program, "lift") != -1, c.lift);
        EXPECT_EQ(glGetUniformLocation(program, "tint") != -1, c.tint);
    }
    EXPECT_TRUE(drainGLErrors().empty());
}
