#pragma once

#include <ostream>
#include <string>

// Whether the current context was made as a debug context.
bool isDebugContext();

// Reports the current context's debug messages on `out` as they happen
// (synchronously, so the debug group path is the call's), each distinct one
// once: "GL debug: <source> <type> <severity> id <id> in <group path>:
// <message>". The groups' own push and pop notes are left out. Needs a
// current context; a context that is no debug context may say nothing.
void reportDebugMessages(std::ostream& out);

// One message as the report prints it (without the line's end).
std::string debugMessageLine(unsigned int source, unsigned int type, unsigned int severity, unsigned int id,
                             const std::string& groupPath, const std::string& message);
