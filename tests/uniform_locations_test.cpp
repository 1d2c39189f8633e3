// Tier 2: the location cache against the driver's own lookup.
#include "gpu/uniform_locations.h"

#include "gl_test.h"

#include <string>
#include <vector>

namespace {

const char* const vertexSource = R"(#version 440 core
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";

// Two programs with the same names declared in different orders, so that a
// table shared between programs would hand one program the other's locations.
const char* const firstFragment = R"(#version 440 core
struct PointLight { vec3 position; float constant; };
uniform PointLight pointLights[2];
uniform float far_plane;
uniform vec3 viewPos;
out vec4 colour;
void main() { colour = vec4(viewPos * far_plane + pointLights[1].position * pointLights[0].constant, 1.0); }
)";

const char* const secondFragment = R"(#version 440 core
struct PointLight { vec3 position; float constant; };
uniform vec3 viewPos;
uniform float far_plane;
uniform PointLight pointLights[2];
uniform float fogDensity;
out vec4 colour;
void main() { colour = vec4(viewPos * far_plane * fogDensity + pointLights[1].position * pointLights[0].constant, 1.0); }
)";

class UniformLocations : public GLTest {};

TEST_F(UniformLocations, MatchTheDriversLookupPerProgramAndName) {
    const GLuint first = linkProgramFromSources(vertexSource, firstFragment);
    const GLuint second = linkProgramFromSources(vertexSource, secondFragment);
    const std::vector<std::string> names = {"viewPos", "far_plane", "pointLights[1].position",
                                            "pointLights[0].constant", "fogDensity", "notDeclared"};
    // Twice through, alternating programs: the second round comes from the tables.
    for (int round = 0; round < 2; ++round)
        for (const std::string& name : names)
            for (GLuint program : {first, second})
                EXPECT_EQ(uniformLocation(program, name), glGetUniformLocation(program, name.c_str()))
                    << name << " in program " << program << ", round " << round;
    EXPECT_EQ(uniformLocation(first, "fogDensity"), -1);
    EXPECT_NE(uniformLocation(first, "viewPos"), uniformLocation(second, "viewPos"));
    EXPECT_TRUE(drainGLErrors().empty());
}

// A context of its own, current while the object lives; the test context is
// current again afterwards.
class SecondContext {
public:
    SecondContext() {
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window_ = glfwCreateWindow(16, 16, "skaldmark-second-context", nullptr, nullptr);
        if (window_)
            glfwMakeContextCurrent(window_);
    }
    ~SecondContext() {
        glfwMakeContextCurrent(testContextWindow());
        if (window_)
            glfwDestroyWindow(window_);
    }
    bool made() const { return window_ != nullptr; }

private:
    GLFWwindow* window_ = nullptr;
};

// Program names start over in every context, so a new context's first
// program has the name of an earlier context's first one. Both fragments
// declare "viewPos" at different locations, so a stale table shows; the
// process forgets all tables when it makes a context or resets.
TEST_F(UniformLocations, AProgramNameComingBackInANewContextStartsAfresh) {
    GLuint firstName = 0;
    GLint firstViewPos = -1;
    {
        SecondContext context;
        ASSERT_TRUE(context.made());
        firstName = linkProgramFromSources(vertexSource, firstFragment);
        firstViewPos = uniformLocation(firstName, "viewPos");
        ASSERT_EQ(firstViewPos, glGetUniformLocation(firstName, "viewPos"));
    }
    SecondContext context;
    ASSERT_TRUE(context.made());
    forgetAllUniformLocations();
    const GLuint second = linkProgramFromSources(vertexSource, secondFragment);
    ASSERT_EQ(second, firstName) << "names did not start over; the case does not arise";
    EXPECT_EQ(uniformLocation(second, "viewPos"), glGetUniformLocation(second, "viewPos"));
    EXPECT_NE(uniformLocation(second, "viewPos"), firstViewPos);
    EXPECT_EQ(uniformLocation(second, "fogDensity"), glGetUniformLocation(second, "fogDensity"));
    // Deleting through deleteProgram drops the program's table with it.
    deleteProgram(second);
    EXPECT_EQ(uniformLocation(second, "viewPos"), -1);
    EXPECT_EQ(drainGLErrors(), std::vector<GLenum>{GL_INVALID_VALUE});
}

// What is not a linked program gets the driver's answer and error on every
// call; nothing is remembered for it.
TEST_F(UniformLocations, NonProgramsReportTheDriversErrorEveryTime) {
    const GLuint unlinked = linkProgramFromSources(vertexSource, "#version 440 core\nvoid main() { broken }\n");
    struct Case {
        const char* name;
        GLuint program;
        GLenum error;
    };
    const Case cases[] = {{"unlinked program", unlinked, GL_INVALID_OPERATION},
                          {"no such program", unlinked + 1000, GL_INVALID_VALUE}};
    drainGLErrors();
    for (const Case& c : cases)
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(uniformLocation(c.program, "viewPos"), -1) << c.name;
            EXPECT_EQ(drainGLErrors(), std::vector<GLenum>{c.error}) << c.name << ", call " << call;
        }
}

}  // namespace
