#pragma once

#include <array>
#include <string>

// Sample counts a viewer may ask for; 0 draws with one sample a pixel. The
// settings check, the command lines and their messages all take them from here.
constexpr std::array<int, 4> kMsaaChoices{0, 2, 4, 8};

bool isMsaaChoice(int samples);
// The choice written as text ("4"), or -1 for anything else ("3", "4x", "").
int msaaChoiceNamed(const std::string& text);
// The choices as a message lists them: "0, 2, 4 or 8".
std::string msaaChoicesText();

// The count the driver can give, at most GL_MAX_SAMPLES: a larger one is
// lowered with one line. Needs a current context.
int msaaWithinDriverLimit(int samples);
