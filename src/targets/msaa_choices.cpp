#include "targets/msaa_choices.h"

#include <glad/gl.h>

#include <algorithm>
#include <iostream>

bool isMsaaChoice(int samples) {
    return std::find(kMsaaChoices.begin(), kMsaaChoices.end(), samples) != kMsaaChoices.end();
}

int msaaChoiceNamed(const std::string& text) {
    for (int samples : kMsaaChoices)
        if (text == std::to_string(samples))
            return samples;
    return -1;
}

std::string msaaChoicesText() {
    std::string text;
    for (std::size_t i = 0; i < kMsaaChoices.size(); ++i) {
        if (i > 0)
            text += i + 1 == kMsaaChoices.size() ? " or " : ", ";
        text += std::to_string(kMsaaChoices[i]);
    }
    return text;
}

int msaaWithinDriverLimit(int samples) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (samples <= most)
        return samples;
    std::cout << "MSAA " << samples << " is more than this driver offers; using " << most << std::endl;
    return most;
}
