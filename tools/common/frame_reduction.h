#pragma once

#include "gpu/frame.h"

// Largest supersampling factor: at 4 a 1080p frame is rendered at 7680x4320.
constexpr int kMaxSupersample = 4;

// A frame rendered `factor` times larger in each direction, reduced to its
// size with a Lanczos kernel of two lobes (sharper than a box or a tent, with
// a trace of ringing at hard edges, clamped to 0..255). The sides must be
// multiples of `factor`; factor 1 returns the frame as it is.
Frame reduceFrame(const Frame& large, int factor);
