/*
 * Saves each program table entry before replacing it, then writes the saved entries back in
 * reverse.
 */
#include "objects/program_swap.h"

#include "objects/game_object.h"

void ProgramSwap::point(GameObject& object, ShaderType kind, Shader* program) {
    kept_.push_back({&object, kind, object.shaders[kind]});
    object.shaders[kind] = program;
}

void ProgramSwap::restore() {
    // Newest first, so an entry pointed twice ends with its first program.
    for (auto kept = kept_.rbegin(); kept != kept_.rend(); ++kept)
        kept->object->shaders[kept->kind] = kept->own;
    kept_.clear();
}
