// skaldmark-benchmark: times the demo's frames headlessly over the flight,
// against a floor of the same draws with a flat program, and splits the main
// thread's CPU between our code and the GL driver. With --soak it instead
// steps the whole flight and beyond, rendering small frames, and checks that
// resident memory stops growing. See --help and docs/performance.md.
#include <CLI/CLI.hpp>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/huge_page_restart.h"
#include "app/run_paths.h"
#include "app/startup.h"
#include "frame/scene_driver.h"
#include "targets/msaa_choices.h"
#include "cpu_clocks.h"
#include "run_directory.h"
#include "runs.h"
#include "settings_option.h"
#include "tool_command_line.h"

namespace fs = std::filesystem;

namespace {

// For refused options, sizes, paths and settings; a failed start-up returns 1 instead.
constexpr int kExitBadUsage = 2;

// Hands the exit code back so that a caller can print and return in one statement; in the
// functions returning an optional, that value is what marks a refusal.
int fail(int exitCode, const std::string& message) {
    std::cerr << "skaldmark-benchmark: " << message << std::endl;
    return exitCode;
}

// CLI::Range lets NaN through: both of its comparisons are false for it.
CLI::Validator notANumberRefused() {
    return CLI::Validator(
        [](std::string& text) {
            // CLI11 takes a non-empty string as the refusal message and an empty one as
            // acceptance. Text that strtod cannot read counts as 0 here, so it passes this check
            // and is left to the option's other checks and its conversion.
            return std::isnan(std::strtod(text.c_str(), nullptr)) ? text + " is not a number" : std::string();
        },
        "");
}

// What the command line gives, before the sizes are read.
struct CommandLine {
    // Kept as text because the default is relative to the run directory while a given path is
    // relative to the starting directory; enterRunDirectory tells the two cases apart.
    std::string config = kDefaultSettingsFile;
    std::string runDir;
    // Sizes stay text until readFrameSizes, which can then refuse a bad one by quoting it.
    std::vector<std::string> sizeTexts{"1920x1080", "1280x720"};
    std::string soakSizeText = "320x180";
    bool soak = false;
    bool overlay = false;
    bool glDebug = false;
    BenchmarkOptions bench;
    SoakOptions soakOptions;
};

// The options are bound to the fields of `line` by reference and written during parsing, so `line`
// has to outlive the parse. A field whose option is not given keeps the default it had before.
void addOptions(CLI::App& app, CommandLine& line) {
    BenchmarkOptions& bench = line.bench;
    SoakOptions& soakOptions = line.soakOptions;
    app.add_option("--config", line.config,
                   std::string("Settings file (default: ") + kDefaultSettingsFile + " from the run directory)")
        ->check(readableSettingsFile());
    app.add_option("--run-dir", line.runDir,
                   "Directory holding Shader/ and Resources/Model/ (default: the executable's directory, "
                   "else the installed data)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--size", line.sizeTexts, "Frame sizes WxH, up to four (default: 1920x1080 1280x720)");
    app.add_option("--warmup", bench.warmupFrames, "Untimed frames per size before the run")->check(CLI::Range(0, 1000));
    app.add_option("--stride", bench.stride, "Time every Nth fixed step of the flight")->check(CLI::Range(1, 100000));
    // The range covers given values only. The default of -1, which stands for the end of the
    // route, lies outside it and is reached by leaving the option out.
    app.add_option("--last", bench.lastStep, "Last fixed step timed (default: the end of the route)")
        ->check(CLI::Range(0, 100000));
    app.add_option("--csv", bench.csvFile, "CSV file for every timed frame");
    app.add_option("--compare-programs", bench.comparePrograms,
                   "Run directory whose Shader/ programs are timed against the shipped ones, in alternating "
                   "frames of the same process")
        ->check(CLI::ExistingDirectory);
    app.add_option("--sample-us", bench.sampleMicroseconds, "Main-thread CPU sampling period in microseconds")
        ->check(CLI::Range(50, 100000));
    app.add_option("--render-scale", bench.renderScale,
                   "Render the demo frames at this share of their size and scale them up, as the demo does")
        ->check(notANumberRefused())
        ->check(CLI::Range(kMinRenderScale, kMaxRenderScale));
    // The accepted counts are taken from kMsaaChoices, so a new choice there is accepted here
    // without a change.
    app.add_option("--msaa", bench.msaa, "Draw the demo frames' lit pass with this many samples a pixel, resolved")
        ->check(CLI::IsMember(std::vector<int>(kMsaaChoices.begin(), kMsaaChoices.end())));
    app.add_flag("--techniques", bench.techniques,
                 "Time the frame with each technique switched off in turn, in alternating frames; report what "
                 "each costs");
    app.add_option("--summary", bench.summaryFile, "CSV file of the run's figures (measure,size,value)");
    app.add_option("--slowest-frames", bench.slowestFramesDir,
                   "Folder for pictures of the three slowest steps at the first size");
    app.add_flag("--overlay", line.overlay, "Draw the demo's F1 overlay over every demo frame");
    app.add_flag("--gl-debug", line.glDebug,
                 "A debug OpenGL context: print each distinct driver message once, with its debug group");
    app.add_flag("--soak", line.soak, "Soak instead: every fixed step, small frames, resident memory checked");
    app.add_option("--soak-size", line.soakSizeText, "Frame size of the soak");
    // At least 1, because runSoak divides the step number by it; 0 would be a division by zero.
    // The same holds for --rss-every.
    app.add_option("--render-every", soakOptions.renderEvery, "Soak: render every Nth step")->check(CLI::Range(1, 100000));
    app.add_option("--extra-steps", soakOptions.extraSteps, "Soak: steps beyond the end of the route")
        ->check(CLI::Range(0, 1000000));
    app.add_option("--rss-every", soakOptions.rssEvery, "Soak: sample resident memory every Nth step")
        ->check(CLI::Range(1, 100000));
    // Compared with a percentage, not a fraction: 2 allows 2 % growth.
    app.add_option("--max-growth", soakOptions.allowedGrowthPercent,
                   "Soak: allowed growth of median resident memory from the third to the last quarter, in percent")
        ->check(CLI::Range(0.0, 100.0));
}

// The frame sizes of the run and of the soak; nothing when they are good,
// else the exit code after the refusal.
std::optional<int> readFrameSizes(CommandLine& line) {
    // Parsing stops at the first bad size, so with five sizes of which one is malformed, the
    // malformed one is reported and not the count.
    for (const std::string& text : line.sizeTexts) {
        const auto size = parseFrameSize(text);
        if (!size)
            return fail(kExitBadUsage, "bad --size " + text + ": expected WIDTHxHEIGHT, e.g. 1280x720");
        line.bench.sizes.push_back(*size);
    }
    if (line.bench.sizes.empty() || line.bench.sizes.size() > 4)
        return fail(kExitBadUsage, "give one to four --size values");
    // Read with or without --soak, so a malformed soak size is refused in a benchmark run too.
    const auto soakSize = parseFrameSize(line.soakSizeText);
    if (!soakSize)
        return fail(kExitBadUsage, "bad --soak-size " + line.soakSizeText + ": expected WIDTHxHEIGHT");
    line.soakOptions.size = *soakSize;
    return std::nullopt;
}

// Command-line paths are relative to where the tool was started; the
// default settings file to the run directory, as for the demo. Makes the run
// directory the working directory and sets `configPath` to the settings file
// to load; nothing when it could, else the exit code after the refusal.
std::optional<int> enterRunDirectory(CommandLine& line, bool configGiven, fs::path& configPath) {
    // Shared by all the path conversions below and tested once after them, before any directory is
    // looked up or entered.
    std::string whyNot;
    const fs::path givenRunDir = line.runDir.empty() ? fs::path() : absoluteFromStart(line.runDir, whyNot);
    // The default name stays relative here. With --run-dir given it is still relative on return,
    // and resolves once the working directory has changed.
    configPath = configGiven ? absoluteFromStart(line.config, whyNot) : fs::path(line.config);
    line.bench.csvFile = absoluteFromStart(line.bench.csvFile, whyNot).string();
    // An empty path means the output is not wanted, so it must stay empty.
    for (std::string* path : {&line.bench.summaryFile, &line.bench.slowestFramesDir})
        if (!path->empty())
            *path = absoluteFromStart(*path, whyNot).string();
    if (!line.bench.comparePrograms.empty())
        line.bench.comparePrograms = absoluteFromStart(line.bench.comparePrograms, whyNot).string();
    if (!whyNot.empty())
        return fail(kExitBadUsage, whyNot);
    fs::path runDir = givenRunDir;
    // Without --run-dir the search settles both the run directory and the settings file, so
    // configPath is replaced by what it found.
    if (line.runDir.empty()) {
        std::string missing;
        const std::optional<RunLocation> found = findRunBesideExecutable(configPath, configGiven, missing);
        if (!found)
            return fail(kExitNoData, missing);
        runDir = found->runDir;
        configPath = found->config;
    }
    // The error_code overload does not throw; a path that cannot be examined counts as having no
    // Shader/ folder and is refused with the same message.
    std::error_code shaderError;
    if (!fs::is_directory(runDir / "Shader", shaderError))
        return fail(kExitBadUsage, "no Shader/ folder in " + runDir.string() + "; pass --run-dir the build directory");
    std::error_code cdError;
    // The working directory belongs to the whole process, so relative names opened after this
    // resolve in the run directory. That is why the command-line paths are made absolute first.
    fs::current_path(runDir, cdError);
    if (cdError)
        return fail(kExitBadUsage, "cannot enter " + runDir.string() + " (" + cdError.message() + ")");
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before all other work, since a restart enters main again from the top with these
    // arguments.
    restartWithHugePages(argv);
    // Counted from the first entry, so the restart's cost is in the start-up line.
    const double mainEntered = firstMainEntry().wallSeconds;

    CommandLine line;
    // Set before parsing so that --csv can override it; BenchmarkOptions itself leaves the name
    // empty.
    line.bench.csvFile = "frame-times.csv";
    CLI::App app{"Benchmarks the Skaldmark demo headlessly (run it under xvfb-run -a), or soaks it with --soak.",
                 "skaldmark-benchmark"};
    addOptions(app, line);
    if (const std::optional<int> exitNow = parseToolCommandLine(app, argc, argv))
        return *exitNow;
    if (const std::optional<int> refused = readFrameSizes(line))
        return *refused;
    // line.config is filled even when --config is absent, so only the option's count shows whether
    // the user gave it.
    fs::path configPath;
    if (const std::optional<int> refused = enterRunDirectory(line, app.count("--config") > 0, configPath))
        return *refused;
    BenchmarkOptions& bench = line.bench;
    SoakOptions& soakOptions = line.soakOptions;
    const bool soak = line.soak;

    StartupTimes startup;
    loadConfig(configPath.string());
    // Both modes move the camera along its route, so this refuses a soak as well as a benchmark.
    // It has to follow loadConfig, which reads the setting.
    if (AUTOMATIC_CAMERA_MOVEMENT == 0)
        return fail(kExitBadUsage, "AUTOMATIC_CAMERA_MOVEMENT is 0 in " + configPath.string() + ": there is no flight");
    // Each frame's lit pass and camera follow the target it draws into.
    const FrameSize first = soak ? soakOptions.size : bench.sizes.front();
    SceneDriver driver;
    // Needs the settings loaded above, and no window yet, so its cost falls into settingsAndPaths.
    prepareRoute(driver, {});
    startup.settingsAndPaths = wallSeconds() - mainEntered;

    // Has to precede startUp, during which the context is created.
    requestDebugContexts(line.glDebug);
    StartupRequest request;
    request.size = {first.width, first.height};
    request.title = "skaldmark-benchmark";
    request.route.reset();  // prepared above, inside the settings' time
    // Each milestone is the time since main was entered, not the length of a phase: a context at
    // 0.4 s and a scene at 1.1 s mean that the scene took 0.7 s. The lambda holds `startup` and
    // `mainEntered` by reference, and both live until main returns.
    request.reached = [&](StartupMilestone milestone) {
        const double now = wallSeconds() - mainEntered;
        if (milestone == StartupMilestone::Context)
            startup.context = now;
        else if (milestone == StartupMilestone::Scene)
            startup.scene = now;
        else
            startup.environmentCapture = now;
    };
    const Startup started = startUp(driver, request);
    if (!started.window)
        return fail(1, started.error);
    // `bench` refers into `line`, so the window reaches runBenchmark below. The soak takes only
    // soakOptions and draws no overlay on its account.
    if (line.overlay)
        bench.overlayWindow = started.window;

    // firstFrame is the one start-up time still 0 at this point; mainEntered goes along so that it
    // can be measured from the same origin.
    const int exitCode = soak ? runSoak(driver, soakOptions) : runBenchmark(driver, bench, startup, mainEntered);
    glfwTerminate();
    driver.shutdown();
    return exitCode;
}
