/*
 * Gives GL objects debug names and reads them back, cutting an overlong name from the front.
 */
#include "gpu/object_label.h"

#include <glad/gl.h>

void labelObject(unsigned int identifier, unsigned int name, std::string_view label) {
    if (name == 0)
        return;
    GLint longest = 0;
    // With a limit of 256, a label of 300 characters loses its first 45 and keeps 255.
    glGetIntegerv(GL_MAX_LABEL_LENGTH, &longest);
    // The limit counts the terminating zero.
    if (longest > 1 && label.size() >= static_cast<std::size_t>(longest))
        label.remove_prefix(label.size() - static_cast<std::size_t>(longest - 1));
    glObjectLabel(identifier, name, static_cast<GLsizei>(label.size()), label.data());
}

std::string objectLabel(unsigned int identifier, unsigned int name) {
    GLsizei length = 0;
    // Asks only for the length, which leaves out the terminating zero.
    glGetObjectLabel(identifier, name, 0, &length, nullptr);
    std::string label(static_cast<std::size_t>(length) + 1, '\0');
    glGetObjectLabel(identifier, name, static_cast<GLsizei>(label.size()), &length, label.data());
    label.resize(static_cast<std::size_t>(length));
    return label;
}
