// The numbers the programs take as defines read back as the very floats the
// code uses, typed as GLSL floats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "lighting/fog_colour.h"
#include "lighting/program_defines.h"
#include "lighting/shadow_map.h"
#include "lighting/sky_axis.h"

namespace {

// The define of `name` in `defines` without its name; empty when missing.
std::string valueOf(const std::vector<std::string>& defines, const std::string& name) {
    for (const std::string& define : defines)
        if (define.rfind(name + " ", 0) == 0)
            return define.substr(name.size() + 1);
    return {};
}

// The number literals of a GLSL value ("200.0", "vec3(-0.34, 0.85, -0.4)").
std::vector<std::string> literalsOf(const std::string& value) {
    std::vector<std::string> literals;
    const std::size_t open = value.find('(');
    std::string rest = open == std::string::npos ? value : value.substr(open + 1, value.rfind(')') - open - 1);
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t comma = rest.find(',', start);
        const std::size_t end = comma == std::string::npos ? rest.size() : comma;
        std::string literal = rest.substr(start, end - start);
        literal.erase(0, literal.find_first_not_of(' '));
        literals.push_back(literal);
        start = end + 1;
    }
    return literals;
}

TEST(ProgramDefinesTest, NumbersReadBackAsTheCodesFloats) {
    const struct {
        const char* name;
        std::vector<float> expected;
    } cases[] = {
        {"SKY_AXIS", {kSkyAxis.x, kSkyAxis.y, kSkyAxis.z}},
        {"CAMERA_FAR_PLANE", {kMainFarPlane}},
        {"SHADOW_MAP_SIZE", {static_cast<float>(kShadowMapSize)}},
    };
    const std::vector<std::string> defines = litPassDefines();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> literals = literalsOf(valueOf(defines, c.name));
        ASSERT_EQ(literals.size(), c.expected.size()) << valueOf(defines, c.name);
        for (std::size_t i = 0; i < literals.size(); ++i) {
            // A literal without a point or exponent would be a GLSL int.
            EXPECT_NE(literals[i].find_first_of(".e"), std::string::npos) << literals[i];
            char* end = nullptr;
            const float read = std::strtof(literals[i].c_str(), &end);
            EXPECT_EQ(*end, '\0') << literals[i];
            EXPECT_EQ(std::memcmp(&read, &c.expected[i], sizeof read), 0) << literals[i];
        }
    }
}

TEST(ProgramDefinesTest, ColourProgramsShareTheLitPassNumbersAndKeepOmissionsFirst) {
    const std::vector<std::string> colour = colourProgramDefines({"NO_THING"});
    const std::vector<std::string> lit = litPassDefines({"NO_THING"});
    ASSERT_FALSE(colour.empty());
    EXPECT_EQ(colour.front(), "NO_THING");
    EXPECT_EQ(lit.front(), "NO_THING");
    for (const char* name : {"SKY_AXIS", "CAMERA_FAR_PLANE"}) {
        EXPECT_FALSE(valueOf(colour, name).empty()) << name;
        EXPECT_EQ(valueOf(colour, name), valueOf(lit, name)) << name;
    }
}

// The fog colour each program fades to is the clear colour the frame starts
// from, or fogged edges would show against the background.
TEST(ProgramDefinesTest, EveryProgramsFogColourIsTheClearGrey) {
    static const std::regex fogColour(R"(const vec3 FOG_COLOUR = vec3\(([0-9.]+)\);)");
    int programs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SKALDMARK_SOURCE_DIR "/Shader")) {
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch match;
        if (!std::regex_search(text, match, fogColour))
            continue;
        ++programs;
        EXPECT_EQ(std::strtof(match[1].str().c_str(), nullptr), kFogGrey) << entry.path();
    }
    EXPECT_EQ(programs, 6) << "fragment programs with a fog colour";
}

}  // namespace
