// skaldmark-capture: runs the demo's start-up without a visible window,
// advances the flight by fixed steps only (no wall clock) and renders the
// chosen steps with the demo's own passes to PNG files, a contact sheet or a
// video. See --help.
#include <GLFW/glfw3.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/frame_size.h"
#include "app/output_dir.h"
#include "app/run_paths.h"
#include "app/scene_driver.h"
#include "camera/camera.h"
#include "camera/route_file.h"
#include "capture_plan.h"
#include "contact_sheet.h"
#include "frame_writer.h"
#include "headless_context.h"
#include "offscreen_frame.h"
#include "offscreen_target.h"
#include "progress_bar.h"
#include "run_directory.h"
#include "video_stream.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitFailed = 1;    // the capture started but could not finish
constexpr int kExitBadUsage = 2;  // bad arguments, settings or output paths

struct Options {
    std::string config = "../config.ini";
    std::string runDir;
    StepSelection selection;
    int last = -1;
    std::string outDir;
    std::string sheetFile;
    std::string videoFile;
    std::string size;
    std::string routeFile;
    int fps = kStepsPerSecond;
};

int fail(int exitCode, const std::string& message) {
    std::cerr << "skaldmark-capture: " << message << std::endl;
    return exitCode;
}

std::string oneLine(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

std::optional<std::string> prepareOutputFile(const fs::path& file) {
    std::error_code ignored;
    if (fs::is_directory(file, ignored))
        return file.string() + " is a directory, not a file name";
    return prepareOutputDir(file.parent_path());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{
        "Renders fixed steps of the Skaldmark flight without a window: PNG frames, a contact sheet or a video.\n"
        "Step s is the frame the demo shows after s fixed steps of 1/60 s (step 0: the first frame).\n"
        "Frames have the configured WINDOW_WIDTH x WINDOW_HEIGHT unless --size asks for another size.",
        "skaldmark-capture"};
    app.add_option("--config", options.config,
                   "Settings file (default: ../config.ini from the run directory; installed: "
                   "$XDG_CONFIG_HOME/skaldmark/config.ini if it exists, else the installed default)")
        ->check(CLI::ExistingFile);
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
    app.add_option("--route", options.routeFile,
                   "Route file recorded in the demo (R with the free camera) to fly instead of the built-in one");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        return fail(kExitBadUsage, oneLine(error.what()) + " (see --help)");
    }

    const bool selected = !options.selection.steps.empty() || options.selection.every > 0 || options.selection.all;
    const bool wantPngs = !options.outDir.empty();
    const bool wantSheet = !options.sheetFile.empty();
    const bool wantVideo = !options.videoFile.empty();
    if (!selected && !wantVideo)
        return fail(kExitBadUsage, "nothing to capture: give --steps, --every or --all, or --video (see --help)");
    if (selected && !wantPngs && !wantSheet)
        return fail(kExitBadUsage, "the chosen steps need somewhere to go: --out DIR and/or --contact-sheet FILE.png");
    if (!selected && (wantPngs || wantSheet))
        return fail(kExitBadUsage, "--out and --contact-sheet need the steps to render: --steps, --every or --all");
    std::optional<FrameSize> size;
    if (!options.size.empty() && !(size = parseFrameSize(options.size)))
        return fail(kExitBadUsage, "bad --size " + options.size + ": give the width and height as WxH, e.g. 1280x720");

    // Paths on the command line are relative to where the tool was started;
    // the default settings file is relative to the run directory, as for the demo.
    const bool configGiven = app.count("--config") > 0;
    std::string whyNot;
    fs::path runDir = options.runDir.empty() ? executableDirectory() : absoluteFromStart(options.runDir, whyNot);
    fs::path config = configGiven ? absoluteFromStart(options.config, whyNot) : fs::path(options.config);
    if (options.runDir.empty()) {
        // Beside a build's demo, or else installed: then the installed data and settings.
        const RunPaths paths = chooseRunPaths(observeRun(runDir, configGiven ? std::optional(config) : std::nullopt));
        if (paths.installed) {
            std::cout << describeRunPaths(paths, false) << std::endl;
            runDir = paths.dataDir;
            config = paths.settingsFile;
        }
    }
    const fs::path outDir = wantPngs ? absoluteFromStart(options.outDir, whyNot) : fs::path();
    const fs::path sheetFile = wantSheet ? absoluteFromStart(options.sheetFile, whyNot) : fs::path();
    const fs::path videoFile = wantVideo ? absoluteFromStart(options.videoFile, whyNot) : fs::path();
    if (!whyNot.empty())
        return fail(kExitBadUsage, whyNot);

    RouteReading route;
    if (!options.routeFile.empty() && !(route = readRouteFile(options.routeFile)).ok())
        return fail(kExitBadUsage, route.error);

    std::error_code shaderError;
    if (!fs::is_directory(runDir / "Shader", shaderError))
        return fail(kExitBadUsage, "no Shader/ folder in " + runDir.string() + "; pass --run-dir the build directory");
    if (wantPngs)
        if (auto problem = prepareOutputDir(outDir))
            return fail(kExitBadUsage, "bad --out: " + *problem);
    if (wantSheet)
        if (auto problem = prepareOutputFile(sheetFile))
            return fail(kExitBadUsage, "bad --contact-sheet: " + *problem);
    if (wantVideo)
        if (auto problem = prepareOutputFile(videoFile))
            return fail(kExitBadUsage, "bad --video: " + *problem);
    std::optional<std::string> ffmpeg;
    if (wantVideo && !(ffmpeg = findOnPath("ffmpeg")))
        return fail(kExitFailed, "--video needs ffmpeg, which is not installed; get it with: apt-get install ffmpeg");

    std::error_code cdError;
    fs::current_path(runDir, cdError);
    if (cdError)
        return fail(kExitBadUsage, "cannot enter " + runDir.string() + " (" + cdError.message() + ")");

    loadConfig(config.string());
    // --size changes the frames, not the settings: the lit pass and the
    // camera follow the target they draw into.
    const FrameSize frameSize = size ? *size : FrameSize{WINDOW_WIDTH, WINDOW_HEIGHT};
    // A recorded route is flown by the fixed steps, whatever the settings say.
    if (!route.poses.empty())
        AUTOMATIC_CAMERA_MOVEMENT = 1;
    SceneDriver driver;
    driver.prepareCameraPaths(route.poses);

    const int last =
        options.last >= 0 ? options.last : defaultLastStep(mainCamera.positionPath, !route.poses.empty());
    const std::vector<int> chosen = selectedSteps(options.selection, last);
    const std::vector<PlannedFrame> plan =
        planFrames(chosen, wantPngs, wantSheet, wantVideo ? last : -1, kStepsPerSecond / options.fps);
    // Without automatic movement the demo never takes a fixed step.
    if (AUTOMATIC_CAMERA_MOVEMENT == 0 && plan.back().step > 0)
        return fail(kExitBadUsage, "AUTOMATIC_CAMERA_MOVEMENT is 0 in " + config.string() +
                                       ": the demo never steps, so only step 0 exists");

    std::string contextError;
    if (!openHiddenContext(frameSize.width, frameSize.height, "skaldmark-capture", contextError))
        return fail(kExitFailed, contextError);

    ilInit();
    iluInit();

    driver.buildScene();
    driver.captureEnvironments();
    // Every way out from here: the scene's GL objects must not be deleted
    // once the context is gone (a failed write used to end in a crash).
    const auto endWithoutContext = [&driver] {
        glfwTerminate();
        driver.shutdown();
    };

    OffscreenTarget target;
    std::string targetError;
    if (!target.create(frameSize.width, frameSize.height, targetError)) {
        endWithoutContext();
        return fail(kExitFailed, targetError);
    }

    std::optional<ContactSheet> sheet;
    if (wantSheet)
        sheet.emplace(spreadEvenly(chosen, kMaxSheetFrames).size(), target.width, target.height);
    VideoStream video;
    if (wantVideo) {
        std::string whyNot;
        if (!video.open(*ffmpeg, videoFile.string(), target.width, target.height, options.fps, &whyNot)) {
            endWithoutContext();
            return fail(kExitFailed, "cannot write " + videoFile.string() + " (" + whyNot + ")");
        }
    }

    ProgressBar progress(plan.size(), std::cerr, isatty(STDERR_FILENO) != 0);
    int stepsTaken = 0;
    std::size_t pngsWritten = 0;
    for (const PlannedFrame& planned : plan) {
        for (; stepsTaken < planned.step; ++stepsTaken)
            driver.fixedStep();

        renderDemoFrame(driver, target);
        const Frame frame = target.read();

        if (planned.writePng) {
            const fs::path file = outDir / frameFileName(planned.step);
            std::string whyNot;
            if (!writePng(frame, file.string(), &whyNot)) {
                progress.finish();
                endWithoutContext();
                return fail(kExitFailed, "cannot write " + file.string() + " (" + whyNot + ")");
            }
            ++pngsWritten;
        }
        if (planned.onSheet)
            sheet->add(frame);
        if (planned.toVideo && !video.write(frame)) {
            progress.finish();
            endWithoutContext();
            return fail(kExitFailed, "cannot write " + videoFile.string() + " (ffmpeg stopped taking frames: " +
                                         video.abandon() + ")");
        }
        progress.frameDone(planned.step);
    }
    progress.finish();

    int exitCode = 0;
    if (wantPngs)
        std::cout << "Wrote " << pngsWritten << " frames to " << outDir.string() << std::endl;
    if (sheet) {
        std::string whyNot;
        if (writePng(sheet->sheet(), sheetFile.string(), &whyNot))
            std::cout << "Wrote the contact sheet " << sheetFile.string() << std::endl;
        else
            exitCode = fail(kExitFailed, "cannot write " + sheetFile.string() + " (" + whyNot + ")");
    }
    if (wantVideo) {
        std::string whyNot;
        if (video.close(&whyNot))
            std::cout << "Wrote the video " << videoFile.string() << std::endl;
        else
            exitCode = fail(kExitFailed, "cannot write " + videoFile.string() + " (" + whyNot + ")");
    }

    endWithoutContext();
    return exitCode;
}
