/*
 * Strips trailing newlines before replacing the rest, so "a\nb\n" becomes "a b" without a trailing
 * space.
 */
#include "base/one_line.h"

#include <algorithm>

std::string oneLine(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}
