#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "objects/program_swap.h"
#include "objects/shader_type.h"

class GameObject;
class Shader;

// Programs built with more code left out than the plain frame's (a technique
// switched off, a quantity shown instead of the colour), made the first time
// a frame asks for them and kept: the plain frame never pays for them, and
// objects that leave out the same code share one.
class ProgramVariants {
public:
    // `object`'s program of `kind` with the names of `extra` defined as well.
    Shader* programFor(const GameObject& object, ShaderType kind, const std::vector<std::string>& extra);
    // Each of `objects` drawing `kind` with its variant with `extra` defined,
    // while the swap lives. An empty `extra` changes nothing.
    ProgramSwap swapIn(const std::vector<GameObject*>& objects, ShaderType kind,
                       const std::vector<std::string>& extra);

private:
    std::map<std::pair<int, std::vector<std::string>>, Shader*> built_;
};
