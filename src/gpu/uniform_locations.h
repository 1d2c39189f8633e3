#pragma once

#include <string>

// Location of the uniform `name` in `program`, or -1 when the program does
// not declare it. For a linked program the driver's lookup
// (glGetUniformLocation) runs once per name; later calls read a per-program
// table, so callers keep setting uniforms by name without the driver's cost.
// Anything that is not a linked program goes to the driver every time, with
// the driver's error.
//
// A table lives as long as its program: delete programs with deleteProgram,
// so that a later program given the same name starts with an empty table.
int uniformLocation(unsigned int program, const std::string& name);

// glDeleteProgram, and forgets the program's locations and sources.
void deleteProgram(unsigned int program);
// Forgets one program's locations: for a program linked again.
void forgetUniformLocations(unsigned int program);

// Forgets every program's locations: for a new context, whose program names
// start over, and for tests that reset the process.
void forgetAllUniformLocations();
