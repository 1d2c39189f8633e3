#include "gpu/gl_errors.h"

#include "gl_test.h"

#include <string>

using GLErrorCheckpointTest = GLTest;

// Mesa keeps a single error flag, so one pending error is all a test can raise.
TEST_F(GLErrorCheckpointTest, WritesPendingErrorsAfterTheLabelAndDrainsThem) {
    glEnable(0xFFFF);  // GL_INVALID_ENUM, 1280

    testing::internal::CaptureStderr();
    checkGLErrors("Renderer:: OpenGL error: ");
    checkGLErrors("nothing left: ");
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(errors, "Renderer:: OpenGL error: 1280\n");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
