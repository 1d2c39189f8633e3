#pragma once

#include <utility>
#include <vector>

#include "objects/shader_type.h"

class GameObject;
class Shader;

// While it lives, the objects pointed elsewhere draw a kind with another
// program (and so does every copy drawn from one); restored or destroyed,
// each draws with the program it had before. The frame's program variants
// and the benchmark's second set of programs both change places through it.
class ProgramSwap {
public:
    ProgramSwap() = default;
    ~ProgramSwap() { restore(); }
    ProgramSwap(ProgramSwap&& other) noexcept : kept_(std::move(other.kept_)) { other.kept_.clear(); }
    ProgramSwap& operator=(ProgramSwap&&) = delete;
    ProgramSwap(const ProgramSwap&) = delete;
    ProgramSwap& operator=(const ProgramSwap&) = delete;

    // `object` draws `kind` with `program` until the swap is restored.
    void point(GameObject& object, ShaderType kind, Shader* program);
    // Every object's own program back, the last pointed first.
    void restore();

private:
    struct Kept {
        GameObject* object;
        ShaderType kind;
        Shader* own;
    };
    std::vector<Kept> kept_;
};
