/*
 * Checks, parses and lists sample counts against kMsaaChoices, and lowers a count to what the
 * driver allows.
 */
#include "targets/msaa_choices.h"

#include <glad/gl.h>

#include <iostream>

#include "base/choice_list.h"

bool isMsaaChoice(int samples) { return isChoiceOf(kMsaaChoices, samples); }

int msaaChoiceNamed(const std::string& text) { return choiceNamedIn(kMsaaChoices, text); }

std::string msaaChoicesText() { return choicesTextOf(kMsaaChoices); }

int msaaWithinDriverLimit(int samples) {
    // Asking for 8 under a limit of 6 gives 6, which is not one of kMsaaChoices.
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (samples <= most)
        return samples;
    std::cout << "MSAA " << samples << " is more than this driver offers; using " << most << std::endl;
    return most;
}
