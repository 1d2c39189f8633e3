#pragma once

#include <string>
#include <vector>

struct ProgramSources;

// Reads, compiles and links a new program from `sources` and remembers them
// for a later rebuild. A stage that does not compile or a link that fails is
// printed in start-up's lines ("ERROR::SHADER::..."); the program's name is
// returned all the same, as a program that does not draw.
unsigned int buildProgram(const ProgramSources& sources);

// The text a stage is compiled from: the file's `text` with `defines` after
// its #version line, and a #line that keeps the file's line numbers.
std::string stageSourceWithDefines(const std::string& text, const std::vector<std::string>& defines);

// Builds `programs`, all made from `sources`, again from those files as they
// are now, each keeping its GL name, so everything that holds the name draws
// with the new code. Each stage is compiled once for all of them. Their
// uniform locations are forgotten. When a stage does not compile or the
// stages do not link, nothing changes and the result says why, one
// "file:line:column: message" line per problem; empty when they were rebuilt.
std::string rebuildPrograms(const std::vector<unsigned int>& programs, const ProgramSources& sources);
