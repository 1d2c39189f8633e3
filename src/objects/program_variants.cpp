/*
 * Keeps a cache of object programs that leave out more code than the objects' own, and swaps them
 * in for a while. swapIn asks programFor for each object's variant and hands it to a ProgramSwap,
 * whose end puts the old programs back. The cached programs stay in built_ for later frames.
 */
#include "objects/program_variants.h"

#include <glad/gl.h>

#include <algorithm>
#include <string>

#include "gpu/object_label.h"
#include "gpu/shader.h"
#include "objects/game_object.h"

Shader* ProgramVariants::programFor(const GameObject& object, ShaderType kind, const std::vector<std::string>& extra) {
    // The empty vector makes the whole choice a temporary copy, which the reference keeps alive to
    // the end of the function.
    const std::vector<std::string>& own = kind == SHADOW_SHADER  ? object.programOmissions.lit
                                          : kind == DEPTH_SHADER ? object.programOmissions.depth
                                                                 : std::vector<std::string>{};
    // What the object leaves out already is not defined twice.
    std::vector<std::string> added;
    for (const std::string& name : extra)
        if (std::find(own.begin(), own.end(), name) == own.end())
            added.push_back(name);
    // With own {A} and extra {A, B}, added is {B} and the key {A, B}. Order counts: {B, A} would
    // be another entry.
    std::vector<std::string> key = own;
    key.insert(key.end(), added.begin(), added.end());
    // A reference to the map's slot, null when just inserted, so the assignment below also fills
    // the cache.
    Shader*& program = built_[{kind, key}];
    if (!program) {
        program = buildObjectProgram(kind, object.programOmissions, added);
        // Shared by every object that leaves out the same code: named by
        // its kind and its defines, not by an object.
        std::string label = std::string(programKindLabel(kind)) + " variant:";
        for (const std::string& name : key)
            label += " " + name;
        labelObject(GL_PROGRAM, program->programId, label);
    }
    return program;
}

ProgramSwap ProgramVariants::swapIn(const std::vector<GameObject*>& objects, ShaderType kind,
                                    const std::vector<std::string>& extra) {
    ProgramSwap swap;
    if (extra.empty())
        return swap;
    for (GameObject* object : objects)
        swap.point(*object, kind, programFor(*object, kind, extra));
    return swap;
}
