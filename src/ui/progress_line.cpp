/*
 * Writes loading progress to standard error in a manner chosen once, at construction, from which
 * standard streams are terminals.
 */
#include "ui/progress_line.h"

#include <unistd.h>

#include <iostream>

std::string progressText(int built, int total) {
    return "Building the village: " + std::to_string(built) + " of " + std::to_string(total) + " objects";
}

ProgressLine::ProgressLine()
    : mode_(isatty(STDERR_FILENO) != 1   ? Mode::Silent
            : isatty(STDOUT_FILENO) == 1 ? Mode::WholeLines
                                         : Mode::InPlace) {}

ProgressLine::~ProgressLine() {
    // Without a call to show there is no open line to end.
    if (shown_ && mode_ == Mode::InPlace)
        std::cerr << std::endl;
}

void ProgressLine::show(int built, int total) {
    // A carriage return erases nothing: the new text must be at least as long as the old to cover
    // it.
    if (mode_ == Mode::WholeLines)
        std::cerr << progressText(built, total) << std::endl;
    else if (mode_ == Mode::InPlace)
        std::cerr << '\r' << progressText(built, total) << std::flush;
    shown_ = true;
}
