#pragma once

#include <string>
#include <vector>

#include "base/frame_size.h"

class SceneDriver;
struct GLFWwindow;

// Wall-clock milestones of start-up, in seconds since main was entered.
struct StartupTimes {
    double settingsAndPaths = 0;
    double context = 0;
    double scene = 0;
    double environmentCapture = 0;
    double firstFrame = 0;
};

struct BenchmarkOptions {
    std::vector<FrameSize> sizes;
    int warmupFrames = 10;
    int stride = 20;
    int lastStep = -1;  // -1: the end of the camera's route
    std::string csvFile;
    long sampleMicroseconds = 1000;
    // A run directory whose Shader/ programs are timed against the shipped
    // ones, frame by frame in alternation; empty: no comparison.
    std::string comparePrograms;
    // Demo frames at this render scale (below 1: drawn smaller, scaled up).
    double renderScale = 1.0;
    // Samples a pixel of the demo frames' lit pass (0: one, as by default).
    int msaa = 0;
    // Non-null: the F1 overlay is drawn over every demo frame, as shown.
    GLFWwindow* overlayWindow = nullptr;
    // Times each technique switched off in turn against the plain frame,
    // in alternating frames at every sampled step.
    bool techniques = false;
    // Where the run's figures go as "measure,size,value" rows; empty: nowhere.
    std::string summaryFile;
    // Where pictures of the slowest steps (first size) go; empty: none taken.
    std::string slowestFramesDir;
};

struct SoakOptions {
    FrameSize size{320, 180};
    int renderEvery = 10;
    int extraSteps = 3000;
    int rssEvery = 100;
    double allowedGrowthPercent = 2.0;
};

// Both need the context current and the scene built and captured; both
// return the process exit code.
int runBenchmark(SceneDriver& driver, const BenchmarkOptions& options, StartupTimes startup, double mainEntered);
int runSoak(SceneDriver& driver, const SoakOptions& options);
