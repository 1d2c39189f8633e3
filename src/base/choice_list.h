#pragma once

#include <algorithm>
#include <string>

// A setting that takes one of a few numbers (MSAA samples, anisotropy
// levels): whether a value is one, the one a text names, and the list as a
// message writes it.

template <typename Choices>
bool isChoiceOf(const Choices& choices, int value) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

// The choice written as text ("4"), or -1 for anything else.
template <typename Choices>
int choiceNamedIn(const Choices& choices, const std::string& text) {
    for (int value : choices)
        if (text == std::to_string(value))
            return value;
    return -1;
}

// "0, 2, 4 or 8".
template <typename Choices>
std::string choicesTextOf(const Choices& choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0)
            text += i + 1 == choices.size() ? " or " : ", ";
        text += std::to_string(choices[i]);
    }
    return text;
}
