#pragma once

// Whether `program` names a program object whose last link succeeded; asks
// the driver without raising an error for other names.
bool isLinkedProgram(unsigned int program);
