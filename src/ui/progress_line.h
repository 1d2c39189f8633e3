#pragma once

#include <string>

// The loading's progress on standard error, when that is a terminal: one
// line rewritten in place, ended once the loading is over; or, when standard
// output shares the terminal and its lines would break into that line, one
// whole line per step. Nothing is written to a file or a pipe, whose readers
// want the output's lines only.
class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine();  // ends the line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void show(int built, int total);

private:
    enum class Mode { Silent, InPlace, WholeLines };
    Mode mode_;
    bool shown_ = false;
};

// "Building the village: 5 of 16 objects".
std::string progressText(int built, int total);
