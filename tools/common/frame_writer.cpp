/*
 * Pads steps to five digits, so names sort in step order up to 99999.
 */
#include "frame_writer.h"

#include <cstdio>

std::string frameFileName(int step) {
    char name[32];
    std::snprintf(name, sizeof name, "step-%05d.png", step);
    return name;
}
