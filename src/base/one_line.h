#pragma once

#include <string>

// `text` as one line: trailing line ends dropped, the others turned into
// spaces, so that a parser's several-line message fits a program's one-line
// refusal.
std::string oneLine(std::string text);
