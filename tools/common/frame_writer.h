#pragma once

#include <string>

#include "output/png_writer.h"

// "step-00600.png": the file name of the frame shown after `step` fixed steps.
std::string frameFileName(int step);
