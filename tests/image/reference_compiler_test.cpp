// The reference compiler's check holds on a program's final source and fails
// on one with an error planted in it, naming the error's line.
#include <gtest/gtest.h>

#include <string>

#include "gpu/program_build.h"
#include "lighting/program_defines.h"
#include "reference_compiler.h"
#include "test_support.h"

namespace {

struct PlantedCase {
    const char* name;
    const char* planted;  // put at the start of main's body; empty: nothing
    const char* expected; // in the report; empty: a clean report
};

TEST(ReferenceCompiler, PassesTheLitProgramAndFailsOnAPlantedError) {
    const auto compiler = findReferenceCompiler();
    if (!compiler)
        GTEST_SKIP() << "glslangValidator is not installed (scripts/install-deps installs glslang-tools)";
    const std::string file = std::string(SKALDMARK_RUN_DIR) + "/Shader/ShadowMapShader.fs";
    const std::string text = stageSourceWithDefines(readTextFile(file), litPassDefines());
    const std::string body = "void main()\n{\n";
    ASSERT_NE(text.find(body), std::string::npos);
    const PlantedCase cases[] = {
        {"as shipped", "", ""},
        {"undeclared name", "    float planted = notDeclaredAnywhere;\n", "'notDeclaredAnywhere' : undeclared identifier"},
        {"wrong type", "    vec3 planted = vec2(1.0);\n", "cannot convert"},
    };
    for (const PlantedCase& c : cases) {
        std::string planted = text;
        planted.insert(planted.find(body) + body.size(), c.planted);
        const std::string problems = referenceCompilerProblems(*compiler, planted, "Shader/ShadowMapShader.fs");
        if (*c.expected == '\0')
            EXPECT_EQ(problems, "") << c.name;
        else
            EXPECT_NE(problems.find(c.expected), std::string::npos) << c.name << ":\n" << problems;
    }
}

}  // namespace
