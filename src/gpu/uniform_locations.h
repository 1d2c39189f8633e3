#pragma once

#include <string>

// Location of the uniform `name` in `program`, or -1 when the program does
// not declare it. For a linked program the driver's lookup
// (glGetUniformLocation) runs once per name; later calls read a per-program
// table, so callers keep setting uniforms by name without the driver's cost.
// Programs are never deleted or relinked once linked, so a program name keeps
// its locations for the whole run. Anything that is not a linked program goes
// to the driver every time, with the driver's error.
int uniformLocation(unsigned int program, const std::string& name);
