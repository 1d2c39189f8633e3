#pragma once

// Clocks for splitting a frame's cost, all in seconds.

// Monotonic wall time.
double wallSeconds();
// CPU time of the calling thread only: our code plus the GL driver's work
// done on the caller's thread (API, state validation, vertex processing).
double threadCpuSeconds();
// CPU time of the whole process; minus the main thread's it is the renderer's
// worker threads (llvmpipe rasterises and shades fragments there).
double processCpuSeconds();
