// skaldmark-capture: runs the demo's start-up without a visible window,
// advances the flight by fixed steps only (no wall clock) and renders the
// chosen steps with the demo's own passes to PNG files, a contact sheet or a
// video. See --help.
#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config.h"
#include "inspect/frame_options.h"
#include "inspect/renderdoc_capture.h"
#include "base/frame_size.h"
#include "app/huge_page_restart.h"
#include "targets/msaa_choices.h"
#include "base/one_line.h"
#include "output/output_dir.h"
#include "app/run_paths.h"
#include "app/startup.h"
#include "app/stop_signals.h"
#include "frame/scene_driver.h"
#include "camera/camera.h"
#include "camera/route_file.h"
#include "capture_plan.h"
#include "contact_sheet.h"
#include "frame_reduction.h"
#include "frame_writer.h"
#include "offscreen_frame.h"
#include "targets/offscreen_target.h"
#include "progress_bar.h"
#include "run_directory.h"
#include "settings_option.h"
#include "tool_command_line.h"
#include "video_stream.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitFailed = 1;    // the capture started but could not finish
constexpr int kExitBadUsage = 2;  // bad arguments, settings or output paths

struct Options {
    std::string config = kDefaultSettingsFile;
    std::string runDir;
    StepSelection selection;
    int last = -1;
    std::string outDir;
    std::string sheetFile;
    std::string videoFile;
    std::string size;
    std::string routeFile;
    int fps = kStepsPerSecond;
    std::string view = std::string(frameViewName(FrameView::Picture));
    std::vector<std::string> without;
    int msaa = -1;  // -1: the settings' MSAA
    int supersample = 1;
    std::string shard;
    bool renderer = false;
    bool countFrames = false;
    bool glDebug = false;
    bool renderDoc = false;
};

std::vector<std::string> techniqueNames() {
    std::vector<std::string> names;
    for (int k = 0; k < kTechniqueCount; ++k)
        names.emplace_back(techniqueName(static_cast<Technique>(k)));
    return names;
}

std::vector<std::string> frameViewNames() {
    std::vector<std::string> names;
    for (int k = 0; k < kFrameViewCount; ++k)
        names.emplace_back(frameViewName(static_cast<FrameView>(k)));
    return names;
}

// The names on the command line are checked by the parser already.
FrameOptions frameOptionsOf(const Options& options) {
    FrameOptions frame;
    frame.view = frameViewNamed(options.view).value_or(FrameView::Picture);
    for (const std::string& name : options.without)
        if (const std::optional<Technique> technique = techniqueNamed(name))
            frame.set(*technique, false);
    return frame;
}

// Why the capture stopped: its exit status and one line for standard error.
struct Failure {
    int exitCode;
    std::string message;
};

int fail(int exitCode, const std::string& message) {
    std::cerr << "skaldmark-capture: " << message << std::endl;
    return exitCode;
}

int fail(const Failure& failure) { return fail(failure.exitCode, failure.message); }

// SIGINT or SIGTERM: the frames written so far are whole and stay; the
// contact sheet and the video, which would be cut, are not written. The
// status is the one the signal would have given.
Failure stoppedBySignal(std::size_t framesDone, std::size_t framesPlanned) {
    const int signal = stopSignal();
    return Failure{128 + signal, std::string("stopped by ") + stopSignalName(signal) + " after " +
                                     std::to_string(framesDone) + " of " + std::to_string(framesPlanned) +
                                     " frames; no contact sheet or video written"};
}

std::optional<std::string> prepareOutputFile(const fs::path& file) {
    std::error_code ignored;
    if (fs::is_directory(file, ignored))
        return file.string() + " is a directory, not a file name";
    return prepareOutputDir(file.parent_path());
}

// The outputs asked for and the absolute paths they go to.
struct Outputs {
    bool pngs = false;
    bool sheet = false;
    bool video = false;
    fs::path outDir;
    fs::path sheetFile;
    fs::path videoFile;
    std::string ffmpeg;  // found on PATH when a video is asked for
};

// Reads the command line into `options`; an exit status when the tool ends here
// (--help, or a bad option).
std::optional<int> parseCommandLine(int argc, char** argv, Options& options, bool& configGiven) {
    CLI::App app{
        "Renders fixed steps of the Skaldmark flight without a window: PNG frames, a contact sheet or a video.\n"
        "Step s is the frame the demo shows after s fixed steps of 1/" + std::to_string(kStepsPerSecond) +
        " s (step 0: the first frame).\n"
        "Frames have the configured WINDOW_WIDTH x WINDOW_HEIGHT unless --size asks for another size.",
        "skaldmark-capture"};
    app.add_option("--config", options.config,
                   std::string("Settings file (default: ") + kDefaultSettingsFile +
                       " from the run directory; installed: "
                       "$XDG_CONFIG_HOME/skaldmark/config.ini if it exists, else the installed default)")
        ->check(readableSettingsFile());
    app.add_option("--run-dir", options.runDir,
                   "Directory holding Shader/ and Resources/Model/ (default: the executable's directory, "
                   "else the installed data)")
        ->check(CLI::ExistingDirectory);
    auto* steps = app.add_option("--steps", options.selection.steps, "Steps to render, e.g. 0,600,1200")
                      ->delimiter(',')
                      ->check(CLI::Range(0, kMaxStep));
    auto* every = app.add_option("--every", options.selection.every, "Render steps 0, N, 2N, ... up to --last")
                      ->check(CLI::Range(1, kMaxStep));
    auto* all = app.add_flag("--all", options.selection.all, "Render every step up to --last");
    steps->excludes(every)->excludes(all);
    every->excludes(all);
    app.add_option("--last", options.last,
                   "Last step of --every, --all and --video (default: the end of the fade into fog)")
        ->check(CLI::Range(0, kMaxStep));
    app.add_option("--out", options.outDir, "Directory for the frames, written as step-NNNNN.png");
    app.add_option("--contact-sheet", options.sheetFile, "PNG file tiling the frames as thumbnails");
    app.add_option("--video", options.videoFile,
                   "MP4 file of the whole flight, one frame per step at 60 frames per second (needs ffmpeg)");
    app.add_option("--fps", options.fps, "Frames per second of --video: 60 (every step, the default), 30, 20, ...")
        ->check(CLI::IsMember({60, 30, 20, 15, 12, 10}));
    app.add_option("--size", options.size, "Frame size WxH, e.g. 1280x720 (default: the settings' window size)");
    app.add_option("--view", options.view, "What the frames show instead of the picture")
        ->check(CLI::IsMember(frameViewNames()));
    app.add_option("--without", options.without, "Techniques switched off, e.g. shadows,fog")
        ->delimiter(',')
        ->check(CLI::IsMember(techniqueNames()));
    app.add_option("--route", options.routeFile,
                   "Route file recorded in the demo (R with the free camera) to fly instead of the built-in one");
    app.add_option("--msaa", options.msaa,
                   "Samples a pixel for smooth edges: " + msaaChoicesText() + " (default: the settings')")
        ->check(CLI::IsMember(std::vector<int>(kMsaaChoices.begin(), kMsaaChoices.end())));
    app.add_option("--supersample", options.supersample,
                   "Render each frame K times larger each way and reduce it with a Lanczos filter (1 to 4, default 1)")
        ->check(CLI::Range(1, kMaxSupersample));
    app.add_option("--shard", options.shard,
                   "Render only the I-th of N equal, contiguous shares of the frames asked for (e.g. 2/4), "
                   "for a render spread over machines");
    app.add_flag("--renderer", options.renderer,
                 "Print the OpenGL renderer this machine gives (frames match only where it is the same) and exit");
    app.add_flag("--count-frames", options.countFrames,
                 "Print how many frames the other options ask for and exit without rendering "
                 "(how a render farm cuts its shards)");
    app.add_flag("--gl-debug", options.glDebug,
                 "A debug OpenGL context: print each distinct driver message once, with its debug group");
    app.add_flag("--renderdoc", options.renderDoc,
                 "Run under RenderDoc (renderdoccmd capture): capture each chosen step's frame, offscreen as it is");

    if (const std::optional<int> exitNow = parseToolCommandLine(app, argc, argv))
        return exitNow;
    configGiven = app.count("--config") > 0;
    return std::nullopt;
}

// What --renderer prints: the renderer's name, as the overlay shows it.
int printRenderer() {
    std::string error;
    if (!openHiddenContext(64, 64, "skaldmark-capture", error))
        return fail(kExitFailed, error);
    std::cout << reinterpret_cast<const char*>(glGetString(GL_RENDERER)) << std::endl;
    glfwTerminate();
    return 0;
}

bool stepsSelected(const Options& options) {
    return !options.selection.steps.empty() || options.selection.every > 0 || options.selection.all;
}

// The pairings of options that make a capture, the frame size and the shard.
std::optional<Failure> checkWhatIsAsked(const Options& options, Outputs& outputs, std::optional<FrameSize>& size,
                                        std::optional<Shard>& shard) {
    const bool selected = stepsSelected(options);
    outputs.pngs = !options.outDir.empty();
    outputs.sheet = !options.sheetFile.empty();
    outputs.video = !options.videoFile.empty();
    if (!selected && !outputs.video)
        return Failure{kExitBadUsage, "nothing to capture: give --steps, --every or --all, or --video (see --help)"};
    if (selected && !outputs.pngs && !outputs.sheet)
        return Failure{kExitBadUsage,
                       "the chosen steps need somewhere to go: --out DIR and/or --contact-sheet FILE.png"};
    if (!selected && (outputs.pngs || outputs.sheet))
        return Failure{kExitBadUsage,
                       "--out and --contact-sheet need the steps to render: --steps, --every or --all"};
    if (!options.size.empty() && !(size = parseFrameSize(options.size)))
        return Failure{kExitBadUsage,
                       "bad --size " + options.size + ": give the width and height as WxH, e.g. 1280x720"};
    if (!options.shard.empty()) {
        if (!(shard = parseShard(options.shard)))
            return Failure{kExitBadUsage, "bad --shard " + options.shard + ": give I/N with 1 <= I <= N <= " +
                                              std::to_string(kMaxShards) + ", e.g. 2/4"};
        if (outputs.sheet)
            return Failure{kExitBadUsage, "--contact-sheet spans every chosen step; it cannot be split by --shard"};
    }
    return std::nullopt;
}

// Paths on the command line are relative to where the tool was started; the
// default settings file is relative to the run directory, as for the demo.
// `whyNot` says when they cannot be placed, `missing` when no data is found.
std::optional<RunLocation> locateRun(const Options& options, bool configGiven, std::string& whyNot,
                                     std::string& missing) {
    const fs::path runDir = options.runDir.empty() ? fs::path() : absoluteFromStart(options.runDir, whyNot);
    const fs::path config = configGiven ? absoluteFromStart(options.config, whyNot) : fs::path(options.config);
    if (!options.runDir.empty())
        return RunLocation{runDir, config};
    if (!whyNot.empty())
        return std::nullopt;
    return findRunBesideExecutable(config, configGiven, missing);
}

// Everything outside the scene checked before a context is made: the route,
// the run directory, the output places and ffmpeg. Ends in the run directory.
std::optional<Failure> prepareRun(const Options& options, const RunLocation& run, Outputs& outputs,
                                  RouteReading& route) {
    std::string whyNot;
    if (outputs.pngs)
        outputs.outDir = absoluteFromStart(options.outDir, whyNot);
    if (outputs.sheet)
        outputs.sheetFile = absoluteFromStart(options.sheetFile, whyNot);
    if (outputs.video)
        outputs.videoFile = absoluteFromStart(options.videoFile, whyNot);
    if (!whyNot.empty())
        return Failure{kExitBadUsage, whyNot};

    if (!options.routeFile.empty() && !(route = readRouteFile(options.routeFile)).ok())
        return Failure{kExitBadUsage, route.error};
    std::error_code shaderError;
    if (!fs::is_directory(run.runDir / "Shader", shaderError))
        return Failure{kExitBadUsage,
                       "no Shader/ folder in " + run.runDir.string() + "; pass --run-dir the build directory"};
    if (outputs.pngs)
        if (auto problem = prepareOutputDir(outputs.outDir))
            return Failure{kExitBadUsage, "bad --out: " + *problem};
    if (outputs.sheet)
        if (auto problem = prepareOutputFile(outputs.sheetFile))
            return Failure{kExitBadUsage, "bad --contact-sheet: " + *problem};
    if (outputs.video) {
        if (auto problem = prepareOutputFile(outputs.videoFile))
            return Failure{kExitBadUsage, "bad --video: " + *problem};
        const std::optional<std::string> ffmpeg = findOnPath("ffmpeg");
        if (!ffmpeg)
            return Failure{kExitFailed,
                           "--video needs ffmpeg, which is not installed; get it with: apt-get install ffmpeg"};
        outputs.ffmpeg = *ffmpeg;
    }

    std::error_code cdError;
    fs::current_path(run.runDir, cdError);
    if (cdError)
        return Failure{kExitBadUsage, "cannot enter " + run.runDir.string() + " (" + cdError.message() + ")"};
    return std::nullopt;
}

// One capture from the settings to the last frame written. Once the scene
// is built, every way out goes through endWithoutContext(): the scene's GL
// objects must not be deleted once the context is gone.
class CaptureRun {
public:
    CaptureRun(const Options& options, const Outputs& outputs)
        : options_(options), outputs_(outputs), frameOptions_(frameOptionsOf(options)) {}

    // The settings, the camera's paths and the frames to render.
    std::optional<Failure> plan(const fs::path& config, const RouteReading& route, std::optional<FrameSize> size,
                                std::optional<Shard> shard);
    // The context, the scene, the target and the sheet's and video's sinks.
    std::optional<Failure> start();
    // Steps the scene through the plan, rendering and handing out each frame.
    std::optional<Failure> renderPlan();
    // Writes the sheet, closes the video and says what was written; the exit status.
    int finish();
    void endWithoutContext();
    std::size_t frameCount() const { return plan_.size(); }

private:
    const Options& options_;
    const Outputs& outputs_;
    FrameOptions frameOptions_;
    FrameSize frameSize_{0, 0};
    SceneDriver driver_;
    std::vector<int> chosen_;
    std::vector<PlannedFrame> plan_;
    OffscreenTarget target_;
    std::unique_ptr<RenderDocCapture> renderDoc_;  // with --renderdoc
    std::optional<ContactSheet> sheet_;
    VideoStream video_;
    std::size_t pngsWritten_ = 0;
};

std::optional<Failure> CaptureRun::plan(const fs::path& config, const RouteReading& route,
                                        std::optional<FrameSize> size, std::optional<Shard> shard) {
    loadConfig(config.string());
    // --size changes the frames, not the settings: the lit pass and the
    // camera follow the target they draw into.
    frameSize_ = size ? *size : FrameSize{WINDOW_WIDTH, WINDOW_HEIGHT};
    // A recorded route is flown by the fixed steps, whatever the settings say.
    if (!route.poses.empty())
        AUTOMATIC_CAMERA_MOVEMENT = 1;
    prepareRoute(driver_, route.poses);

    const int last =
        options_.last >= 0 ? options_.last : defaultLastStep(mainCamera.positionPath, !route.poses.empty());
    chosen_ = selectedSteps(options_.selection, last);
    plan_ = planFrames(chosen_, outputs_.pngs, outputs_.sheet, outputs_.video ? last : -1,
                       kStepsPerSecond / options_.fps);
    // Without automatic movement the demo never takes a fixed step.
    if (AUTOMATIC_CAMERA_MOVEMENT == 0 && plan_.back().step > 0)
        return Failure{kExitBadUsage, "AUTOMATIC_CAMERA_MOVEMENT is 0 in " + config.string() +
                                          ": the demo never steps, so only step 0 exists"};
    if (shard) {
        const std::size_t whole = plan_.size();
        plan_ = shareOf(plan_, *shard);
        if (plan_.empty())
            return Failure{kExitBadUsage, "--shard " + options_.shard + " holds no frames: only " +
                                              std::to_string(whole) + " are asked for"};
    }
    return std::nullopt;
}

std::optional<Failure> CaptureRun::start() {
    if (options_.renderDoc && !(renderDoc_ = RenderDocCapture::inThisProcess()))
        return Failure{kExitBadUsage, "--renderdoc: not running under RenderDoc; start the capture as "
                                      "renderdoccmd capture -w skaldmark-capture --renderdoc ... (docs/debugging.md)"};
    requestDebugContexts(options_.glDebug);
    ilInit();
    iluInit();
    StartupRequest request;
    request.size = {frameSize_.width, frameSize_.height};
    request.title = "skaldmark-capture";
    request.route.reset();  // prepared by plan()
    request.progress = [](int, int) { return !stopRequested(); };
    const Startup startup = startUp(driver_, request);
    if (stopRequested())
        return stoppedBySignal(0, plan_.size());
    if (!startup.window)
        return Failure{kExitFailed, startup.error};
    std::string error;
    frameOptions_.msaa = msaaWithinDriverLimit(options_.msaa >= 0 ? options_.msaa : MSAA);

    // Supersampled frames are rendered larger and reduced to the frame size.
    const int factor = options_.supersample;
    if (!target_.create(frameSize_.width * factor, frameSize_.height * factor, error))
        return Failure{kExitFailed, factor > 1 ? error + " (with --supersample " + std::to_string(factor) + ")" : error};
    if (outputs_.sheet)
        sheet_.emplace(spreadEvenly(chosen_, kMaxSheetFrames).size(), frameSize_.width, frameSize_.height);
    if (outputs_.video &&
        !video_.open(outputs_.ffmpeg, outputs_.videoFile.string(), frameSize_.width, frameSize_.height, options_.fps,
                     &error))
        return Failure{kExitFailed, "cannot write " + outputs_.videoFile.string() + " (" + error + ")"};
    return std::nullopt;
}

std::optional<Failure> CaptureRun::renderPlan() {
    ProgressBar progress(plan_.size(), std::cerr, isatty(STDERR_FILENO) != 0);
    std::size_t framesDone = 0;
    for (const PlannedFrame& planned : plan_) {
        if (stopRequested()) {
            progress.finish();
            return stoppedBySignal(framesDone, plan_.size());
        }
        driver_.stepTo(static_cast<unsigned long>(planned.step));
        // A chosen step's frame is never presented: the capture brackets it.
        const bool captured = renderDoc_ && (planned.writePng || planned.onSheet);
        if (captured)
            renderDoc_->startCapture();
        renderDemoFrame(driver_, target_, frameOptions_);
        const Frame frame = reduceFrame(target_.read(), options_.supersample);
        if (captured) {
            if (!renderDoc_->endCapture()) {
                progress.finish();
                return Failure{kExitFailed, "RenderDoc did not capture step " + std::to_string(planned.step)};
            }
            std::cout << "RenderDoc: captured step " << planned.step << " as " << renderDoc_->lastCapturePath()
                      << std::endl;
        }

        if (planned.writePng) {
            const fs::path file = outputs_.outDir / frameFileName(planned.step);
            std::string whyNot;
            if (!writePng(frame, file.string(), &whyNot)) {
                progress.finish();
                return Failure{kExitFailed, "cannot write " + file.string() + " (" + whyNot + ")"};
            }
            ++pngsWritten_;
        }
        if (planned.onSheet)
            sheet_->add(frame);
        if (planned.toVideo && !video_.write(frame)) {
            progress.finish();
            // Ctrl-C reaches ffmpeg too, which may stop taking frames first.
            if (stopRequested())
                return stoppedBySignal(framesDone, plan_.size());
            return Failure{kExitFailed, "cannot write " + outputs_.videoFile.string() +
                                            " (ffmpeg stopped taking frames: " + video_.abandon() + ")"};
        }
        progress.frameDone(planned.step);
        ++framesDone;
    }
    progress.finish();
    return std::nullopt;
}

int CaptureRun::finish() {
    int exitCode = 0;
    if (outputs_.pngs)
        std::cout << "Wrote " << pngsWritten_ << " frames to " << outputs_.outDir.string() << std::endl;
    if (sheet_) {
        std::string whyNot;
        if (writePng(sheet_->sheet(), outputs_.sheetFile.string(), &whyNot))
            std::cout << "Wrote the contact sheet " << outputs_.sheetFile.string() << std::endl;
        else
            exitCode = fail(kExitFailed, "cannot write " + outputs_.sheetFile.string() + " (" + whyNot + ")");
    }
    if (outputs_.video) {
        std::string whyNot;
        if (video_.close(&whyNot))
            std::cout << "Wrote the video " << outputs_.videoFile.string() << std::endl;
        else
            exitCode = fail(kExitFailed, "cannot write " + outputs_.videoFile.string() + " (" + whyNot + ")");
    }
    return exitCode;
}

void CaptureRun::endWithoutContext() {
    glfwTerminate();
    driver_.shutdown();
}

}  // namespace

int main(int argc, char** argv) {
    restartWithHugePages(argv);
    catchStopSignals();
    Options options;
    bool configGiven = false;
    if (const std::optional<int> exitNow = parseCommandLine(argc, argv, options, configGiven))
        return *exitNow;
    if (options.renderer)
        return printRenderer();
    Outputs outputs;
    std::optional<FrameSize> size;
    std::optional<Shard> shard;
    if (const std::optional<Failure> failure = checkWhatIsAsked(options, outputs, size, shard))
        return fail(*failure);
    std::string whyNot;
    std::string missing;
    const std::optional<RunLocation> run = locateRun(options, configGiven, whyNot, missing);
    if (!whyNot.empty())
        return fail(kExitBadUsage, whyNot);
    if (!run)
        return fail(kExitNoData, missing);
    RouteReading route;
    if (const std::optional<Failure> failure = prepareRun(options, *run, outputs, route))
        return fail(*failure);

    CaptureRun capture(options, outputs);
    if (const std::optional<Failure> failure = capture.plan(run->config, route, size, shard))
        return fail(*failure);
    // The plan needs no context, so counting stays cheap on every host.
    if (options.countFrames) {
        std::cout << capture.frameCount() << std::endl;
        return 0;
    }
    std::optional<Failure> failure = capture.start();
    if (!failure)
        failure = capture.renderPlan();
    const int exitCode = failure ? fail(*failure) : capture.finish();
    capture.endWithoutContext();
    return exitCode;
}
