/*
 * Times the demo's frames along the camera route against a floor pass over the same geometry, at
 * each requested size, and reports the cost. runBenchmark drives BenchmarkRun in a fixed order:
 * prepare, start-up figure, warm-up, sampled route, then the report, summary and pictures, which
 * read what the route collected. Frame records grow by one entry per sampled step, so position k
 * in them belongs to steps[k]. A failure in prepare ends the run; a later one lets the remaining
 * outputs go ahead and only changes the exit code.
 */
#include <glad/gl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "targets/multisample_target.h"
#include "ui/frame_times.h"
#include "ui/overlay.h"
#include "inspect/pass_timer.h"
#include "targets/scaled_render.h"
#include "frame/scene_driver.h"
#include "camera/camera.h"
#include "cpu_clocks.h"
#include "cpu_sampler.h"
#include "floor_pass.h"
#include "frame_statistics.h"
#include "gpu/frame_readback.h"
#include "gpu/gl_errors.h"
#include "frame_writer.h"
#include "output/whole_file.h"
#include "objects/shader_type.h"
#include "offscreen_frame.h"
#include "targets/offscreen_target.h"
#include "compared_programs.h"
#include "runs.h"
#include "scene/scene.h"

namespace {

// The values serve as indices: into kPassNames, and as the offset in i * 2 + pass, which picks a
// size's entry in records and its sampler account. The floor at the second size (i = 1) is entry
// 3.
enum Pass { DEMO = 0, FLOOR = 1 };
constexpr std::size_t kSlowestSteps = 3;
const char* const kPassNames[] = {"demo", "floor"};

// What one frame cost, in milliseconds. `submit` and `mainCpu` end before
// glFinish: llvmpipe renders on its worker threads while the caller goes on.
struct FrameCost {
    // Wall time from before the draw until glFinish returns, so it includes the rendering itself.
    double frame = 0;
    double submit = 0;
    double mainCpu = 0;
    double workersCpu = 0;
};

// One entry per sampled step for one size and one pass. The submit time is not kept here; it goes
// only into the CSV table.
struct PassRecord {
    std::vector<double> frame, mainCpu, workersCpu;
    void add(const FrameCost& cost) {
        frame.push_back(cost.frame);
        mainCpu.push_back(cost.mainCpu);
        workersCpu.push_back(cost.workersCpu);
    }
};

// Runs the draw once and waits for it with glFinish. That call waits for all GL work of the
// context, so anything left pending by earlier calls would be charged to this frame.
template <class Draw>
FrameCost measureFrame(CpuSampler& sampler, int account, Draw draw) {
    const double wall0 = wallSeconds();
    const double thread0 = threadCpuSeconds();
    const double process0 = processCpuSeconds();
    // Only the draw runs under the caller's account. It goes back to -1 before glFinish, so the
    // wait is not put down to the size and pass being timed.
    sampler.setAccount(account);
    draw();
    sampler.setAccount(-1);
    const double thread1 = threadCpuSeconds();
    const double wall1 = wallSeconds();
    glFinish();
    const double wall2 = wallSeconds();
    const double thread2 = threadCpuSeconds();
    const double process2 = processCpuSeconds();

    FrameCost cost;
    cost.frame = (wall2 - wall0) * 1e3;
    cost.submit = (wall1 - wall0) * 1e3;
    cost.mainCpu = (thread1 - thread0) * 1e3;
    // What the whole process used, less the calling thread, both taken across glFinish: 50 ms for
    // the process and 8 ms for this thread leave 42 ms. Several workers run at once, so this can
    // exceed the frame's wall time.
    cost.workersCpu = ((process2 - process0) - (thread2 - thread0)) * 1e3;
    return cost;
}

// Primitives the draws in `draw` send down the pipeline; nothing is rasterised.
template <class Draw>
GLuint64 primitivesOf(Draw draw) {
    // Made on the first call, with the context current, and reused from then on. As a static in a
    // template, each type of draw has a query of its own.
    static GLuint query = 0;
    if (query == 0)
        glGenQueries(1, &query);
    glEnable(GL_RASTERIZER_DISCARD);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    glDisable(GL_RASTERIZER_DISCARD);
    GLuint64 count = 0;
    // Asking for the result waits until the GPU side has it, so the count is complete when this
    // returns.
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &count);
    return count;
}

std::string milliseconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", value);
    return text;
}

// Per pass, the times of every sampled step in both measures.
struct PassTimesRecord {
    std::array<std::vector<double>, kFramePassCount> queried, fenced;
    // Samples with a result: a pass never measured is shown as "-", not 0 ms.
    std::array<int, kFramePassCount> queriedResults{}, fencedResults{};
    // Pushes a value for every pass even when it had no result. This keeps the vectors at one
    // entry per sampled step, so back() is the step just timed; the result counts tell the report
    // whether the values mean anything.
    void add(const PassTimer& timer) {
        for (int pass = 0; pass < kFramePassCount; ++pass) {
            queried[pass].push_back(timer.queried().ms[pass]);
            fenced[pass].push_back(timer.fencedWall().ms[pass]);
            queriedResults[pass] += timer.queried().timed[pass] ? 1 : 0;
            fencedResults[pass] += timer.fencedWall().timed[pass] ? 1 : 0;
        }
    }
};

// A per-pass cell of the report: "12.34 ms", or "-" when no sample had a result.
std::string passCell(double ms, int results, int width) {
    char cell[32];
    // The width includes the three characters of " ms": a width of 14 leaves 11 for the number, so
    // both forms of the cell line up.
    if (results > 0)
        std::snprintf(cell, sizeof cell, "%*.2f ms", width - 3, ms);
    else
        std::snprintf(cell, sizeof cell, "%*s", width, "-");
    return cell;
}

// The CSV's per-pass columns: two per pass, the timer query's and the fenced wall time.
std::string passColumnNames() {
    std::string names;
    for (int pass = 0; pass < kFramePassCount; ++pass) {
        std::string name(framePassName(static_cast<FramePass>(pass)));
        // Spaces and hyphens become underscores so that a column name is one plain word: "a-b c"
        // turns into a_b_c.
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), '-', '_');
        // Each name brings its own leading comma, since these columns are appended straight after
        // workers_cpu_ms.
        names += "," + name + "_query_ms," + name + "_fenced_ms";
    }
    return names;
}

// Demo frames of the shipped programs (A) and of --compare-programs' (B), in
// alternating pairs at each sampled step; per step the median of each side.
constexpr int kComparePairs = 3;

struct Comparison {
    std::vector<double> shipped, other, ratio;

    // Swapping twice per pair leaves the shipped programs in place again, which the frames drawn
    // after this rely on. The alternation spreads a drift in load over both sides. Account -1
    // keeps these frames out of the CPU samples of the demo and floor.
    template <class Draw>
    void sample(CpuSampler& sampler, ComparedPrograms& swap, Draw draw) {
        std::vector<double> a, b;
        for (int pair = 0; pair < kComparePairs; ++pair) {
            a.push_back(measureFrame(sampler, -1, draw).frame);
            swap.swap();
            b.push_back(measureFrame(sampler, -1, draw).frame);
            swap.swap();
        }
        // A median of three ignores one outlier: 10, 11 and 30 ms give 11. The ratio is taken
        // within the step, so steps of very different cost weigh alike.
        shipped.push_back(median(a));
        other.push_back(median(b));
        ratio.push_back(other.back() / shipped.back());
    }
};

// Each technique switched off in turn against the plain frame at each
// sampled step: plain, without the first, plain, without the second, ...,
// plain. What a technique cost is the mean of the plain frames either side
// of its frame minus that frame, so a drift of the machine's load within the
// step weighs on both.
struct TechniqueCosts {
    std::array<std::vector<double>, kTechniqueCount> saved;
    std::vector<double> plain;

    // Each plain frame closes one technique's bracket and opens the next, so n techniques take 2n
    // + 1 frames. For the same reason plain gains several entries per step and cannot be indexed
    // by step.
    template <class Draw>
    void sample(CpuSampler& sampler, Draw draw) {
        double before = measureFrame(sampler, -1, [&] { draw(std::nullopt); }).frame;
        plain.push_back(before);
        for (int t = 0; t < kTechniqueCount; ++t) {
            const double without = measureFrame(sampler, -1, [&] { draw(static_cast<Technique>(t)); }).frame;
            const double after = measureFrame(sampler, -1, [&] { draw(std::nullopt); }).frame;
            plain.push_back(after);
            // Plain frames of 20 and 22 ms around one of 18 ms give a cost of 3 ms. The value is
            // negative when the frame was slower without the technique.
            saved[t].push_back((before + after) / 2 - without);
            before = after;
        }
    }
    double cost(int t) const { return median(saved[t]); }
    // A cost of 3 ms in plain frames of 20 ms is a share of 0.15; the report multiplies by 100. A
    // median of 0 yields 0 instead of a division by zero.
    double share(int t) const {
        const double frame = median(plain);
        return frame > 0 ? cost(t) / frame : 0.0;
    }
};

// One benchmark run: the targets, the floor pass and the optional second
// program set, then the sampled route and the report.
class BenchmarkRun {
public:
    // Members are initialised in the order of their declaration, so sizeCount has to stay declared
    // before the vectors it sizes. The driver and the options are held by reference and must
    // outlive the run, and driver.scene must be set.
    BenchmarkRun(SceneDriver& driver, const BenchmarkOptions& options)
        : driver(driver), options(options), scene(*driver.scene), sizeCount(options.sizes.size()),
          targets(sizeCount), comparisons(sizeCount), techniqueCosts(sizeCount), records(sizeCount * 2),
          passTimes(sizeCount) {}

    // Targets, floor program and compared programs; false with a message.
    bool prepare();
    void reportStartup(StartupTimes& startup, double mainEntered);
    void warmUp();
    // Times every sampled step of the route and writes the frame times'
    // table; returns false when the floor's primitives differed from the lit
    // pass' at some step or the table could not be written.
    bool sampleRoute();
    void report() const;
    // The run's figures as "measure,size,value" rows; false when the file
    // could not be written.
    bool writeSummary(StartupTimes startup) const;
    // Pictures of the three slowest steps at the first size, drawn again
    // after the run; false when one could not be written.
    bool pictureSlowestSteps();

private:
    // Draws size i into its own target with whichever programs are installed at the moment. The
    // defaults give the plain frame that the timings use; a timer or a switched-off technique is
    // passed only for the extra frames.
    void demoFrame(std::size_t i, PassTimer* timer = nullptr, std::optional<Technique> without = std::nullopt) {
        FrameOptions frameOptions;
        frameOptions.msaa = msaa;
        if (without)
            frameOptions.set(*without, false);
        driver.renderFrame(*scaled[i], {targets[i].framebuffer, {targets[i].width, targets[i].height}}, frameOptions,
                           timer);
        // The overlay goes on top of the finished picture within the same call, so its cost is
        // part of the demo frame's time.
        if (overlay) {
            TimedPass timed(timer, FramePass::Overlay);
            // A fixed value rather than the measured time, so what is added does not depend on how
            // fast the machine is.
            overlayTimes.add(0.25f);
            glBindFramebuffer(GL_FRAMEBUFFER, targets[i].framebuffer);
            overlay->draw(overlayTimes, currentReadings(0, {targets[i].width, targets[i].height},
                                                        options.renderScale, false));
        }
    }
    // A frame apart from the timed ones: both measures of every pass.
    void timePasses(std::size_t i) {
        demoFrame(i, &passTimer);
        // The timer's figures are collected before add copies them into the records.
        passTimer.collect();
        passTimes[i].add(passTimer);
    }
    void reportPassTimes(std::size_t i) const;
    void floorFrame(std::size_t i) {
        glBindFramebuffer(GL_FRAMEBUFFER, targets[i].framebuffer);
        floor.draw(scene, options.sizes[i].width, options.sizes[i].height);
    }
    void sampleStep(int step, std::ostream& csv);
    // The floor must send the lit pass' primitives; checked off the clock.
    void checkPrimitives(int step);
    void reportSize(std::size_t i) const;

    SceneDriver& driver;
    const BenchmarkOptions& options;
    Scene& scene;
    const std::size_t sizeCount;
    std::vector<OffscreenTarget> targets;
    std::vector<std::unique_ptr<ScaledRender>> scaled;  // one per size: at scale 1 they do nothing
    std::unique_ptr<Overlay> overlay;                   // with --overlay
    FrameTimes overlayTimes;
    FloorPass floor;
    // Null without --compare-programs; the other methods test this pointer to decide whether to
    // compare.
    std::unique_ptr<ComparedPrograms> swap;
    std::vector<Comparison> comparisons;
    std::vector<TechniqueCosts> techniqueCosts;  // one per size, with --techniques
    std::vector<int> steps;                       // the sampled steps, in order
    CpuSampler sampler;
    // Whether the CPU sampler started. Without it the run goes on and the report leaves out the
    // split by code owner.
    bool sampling = false;
    // Two per size, the demo's first and the floor's after it.
    std::vector<PassRecord> records;
    PassTimer passTimer{true, true};
    std::vector<PassTimesRecord> passTimes;  // one per size
    int last = 0;
    int samples = 0;
    int primitiveChecks = 0;
    // Any mismatch makes sampleRoute return false, and with it the program's exit code 1, though
    // all steps are still sampled.
    int primitiveMismatches = 0;
    bool csvWritten = false;
    int msaa = 0;  // options.msaa within the driver's limit
};

bool BenchmarkRun::prepare() {
    // Limited once here, so the timed frames and the pictures of the slowest steps use the same
    // sample count.
    msaa = msaaWithinDriverLimit(options.msaa);
    std::string error;
    for (std::size_t i = 0; i < sizeCount; ++i)
        if (!targets[i].create(options.sizes[i].width, options.sizes[i].height, error)) {
            std::cerr << "skaldmark-benchmark: " << error << std::endl;
            return false;
        }
    for (std::size_t i = 0; i < sizeCount; ++i)
        scaled.push_back(std::make_unique<ScaledRender>(options.renderScale));
    // The overlay exists only when a window is given; demoFrame takes a null pointer as no
    // overlay.
    if (options.overlayWindow)
        overlay = std::make_unique<Overlay>(options.overlayWindow);
    if (!floor.create(error)) {
        std::cerr << "skaldmark-benchmark: " << error << std::endl;
        return false;
    }
    if (!options.comparePrograms.empty()) {
        swap = std::make_unique<ComparedPrograms>(scene, *driver.shadowFilter, options.comparePrograms);
        if (!swap->ok()) {
            std::cerr << "skaldmark-benchmark: " << swap->failure() << std::endl;
            return false;
        }
    }
    return true;
}

void BenchmarkRun::reportStartup(StartupTimes& startup, double mainEntered) {
    // Has to come before warmUp, so that the figure includes the cost of drawing for the first
    // time. Only the first size is drawn.
    demoFrame(0);
    // Without this wait the figure would end when the commands are submitted and not when the
    // picture is done.
    glFinish();
    startup.firstFrame = wallSeconds() - mainEntered;
    std::cout << "Start-up, seconds since main was entered: settings and route " << startup.settingsAndPaths
              << ", context " << startup.context << ", scene built " << startup.scene << ", reflections captured "
              << startup.environmentCapture << ", first frame finished " << startup.firstFrame << std::endl;
}

// llvmpipe compiles each program variant on its first draw.
void BenchmarkRun::warmUp() {
    // With warmupFrames at 0 nothing is drawn ahead, and the first sampled step also pays for the
    // compiling.
    for (int frame = 0; frame < options.warmupFrames; ++frame)
        for (std::size_t i = 0; i < sizeCount; ++i) {
            demoFrame(i);
            floorFrame(i);
            // The compared programs need their own warm-up, or their first timed frames would look
            // slower than the shipped ones. The second swap puts the shipped programs back.
            if (swap) {
                swap->swap();
                demoFrame(i);
                swap->swap();
            }
            // Two frames of each variant suffice to have it compiled and its
            // targets touched; more would add seconds at large sizes.
            if (options.techniques && frame < 2)
                for (int t = 0; t < kTechniqueCount; ++t)
                    demoFrame(i, nullptr, static_cast<Technique>(t));
            // Finishes each size before the next, so no warm-up work is left over to be counted in
            // the first timed frame.
            glFinish();
        }
    checkGLErrors("Benchmark:: OpenGL error: ");
}

bool BenchmarkRun::sampleRoute() {
    std::string samplerError;
    // A sampler that cannot start is reported but does not fail the run, since the wall and CPU
    // times do not depend on it.
    sampling = sampler.start(options.sampleMicroseconds, samplerError);
    if (!sampling)
        std::cout << "No CPU sampling: " << samplerError << std::endl;

    // Kept in memory and written whole at the end: a full disk leaves no cut table.
    std::ostringstream csv;
    csv << "step,width,height,pass,frame_ms,submit_ms,main_cpu_ms,workers_cpu_ms" << passColumnNames() << "\n";

    // An empty path still counts as one step: an end of -1 would keep the loop below from sampling
    // anything.
    const int routeEnd = mainCamera.positionPath.empty() ? 0 : static_cast<int>(mainCamera.positionPath.size()) - 1;
    last = options.lastStep >= 0 ? options.lastStep : routeEnd;
    // Both ends are included where the stride reaches them: a last step of 10 and a stride of 4
    // sample 0, 4 and 8. The stride must be above 0 for the loop to end.
    for (int step = 0; step <= last; step += options.stride) {
        driver.stepTo(static_cast<unsigned long>(step));
        steps.push_back(step);
        sampleStep(step, csv);
        // Progress goes to stderr, which keeps the report on stdout free of it when that is
        // redirected.
        if (++samples % 20 == 0)
            std::cerr << "  step " << step << " of " << last << std::endl;
    }
    sampler.stop();
    checkGLErrors("Benchmark:: OpenGL error: ");
    const std::string table = csv.str();
    // The returned text is the reason for a failure; an empty one means that the table was
    // written.
    if (const std::string why = writeFileWhole(options.csvFile, table.data(), table.size()); !why.empty()) {
        std::cerr << "skaldmark-benchmark: cannot write " << options.csvFile << " (" << why << ")" << std::endl;
        return false;
    }
    csvWritten = true;
    return primitiveMismatches == 0;
}

void BenchmarkRun::sampleStep(int step, std::ostream& csv) {
    for (std::size_t i = 0; i < sizeCount; ++i) {
        // A braced list is evaluated from left to right, so the demo frame is timed before the
        // floor frame at each size.
        const FrameCost costs[2] = {measureFrame(sampler, static_cast<int>(i * 2 + DEMO), [&] { demoFrame(i); }),
                                    measureFrame(sampler, static_cast<int>(i * 2 + FLOOR), [&] { floorFrame(i); })};
        // Comes after both timed frames, so its extra measuring does not touch them, and before
        // the rows below, which read the entries it adds with back().
        timePasses(i);
        for (int pass : {DEMO, FLOOR}) {
            records[i * 2 + pass].add(costs[pass]);
            csv << step << ',' << options.sizes[i].width << ',' << options.sizes[i].height << ','
                << kPassNames[pass] << ',' << costs[pass].frame << ',' << costs[pass].submit << ','
                << costs[pass].mainCpu << ',' << costs[pass].workersCpu;
            // Pass times exist only for the demo. The floor's rows get two empty cells per pass,
            // so that all rows keep the header's number of columns.
            for (int timed = 0; timed < kFramePassCount; ++timed) {
                if (pass == DEMO)
                    csv << ',' << passTimes[i].queried[timed].back() << ',' << passTimes[i].fenced[timed].back();
                else
                    csv << ",,";
            }
            csv << '\n';
        }
    }
    // The extra frames come after the plain timings of all sizes, and the comparison before the
    // techniques.
    if (swap)
        for (std::size_t i = 0; i < sizeCount; ++i)
            comparisons[i].sample(sampler, *swap, [&] { demoFrame(i); });
    if (options.techniques)
        for (std::size_t i = 0; i < sizeCount; ++i)
            techniqueCosts[i].sample(sampler, [&](std::optional<Technique> without) { demoFrame(i, nullptr, without); });
    checkGLErrors("Benchmark:: OpenGL error: ");
    checkPrimitives(step);
}

void BenchmarkRun::checkPrimitives(int step) {
    // Checks one size per step, the last one listed. The options must hold at least one size, as
    // the subtraction would wrap around at 0.
    const std::size_t smallest = sizeCount - 1;
    // The scene is drawn directly here and not through renderFrame, so the framebuffer's size and
    // binding are set by hand first.
    driver.followFramebuffer({targets[smallest].width, targets[smallest].height});
    glBindFramebuffer(GL_FRAMEBUFFER, targets[smallest].framebuffer);
    // The lit count is the scene plus the environment objects. Geometry added to either of these
    // has to be added to the floor pass too, or every step that shows it counts as a mismatch.
    const GLuint64 litPrimitives = primitivesOf([&] {
        scene.render(SHADOW_SHADER);
        driver.drawEnvironmentObjects();
    });
    const GLuint64 floorPrimitives = primitivesOf([&] { floorFrame(smallest); });
    ++primitiveChecks;
    if (litPrimitives != floorPrimitives) {
        ++primitiveMismatches;
        std::cout << "Step " << step << ": the floor drew " << floorPrimitives << " primitives, the lit pass "
                  << litPrimitives << std::endl;
    }
}

void BenchmarkRun::report() const {
    std::cout << "\nSampled steps: " << samples << " (0 to " << last << ", every " << options.stride
              << "); the floor's primitives matched the lit pass' at " << primitiveChecks - primitiveMismatches
              << " of " << primitiveChecks << "; frame times "
              << (csvWritten ? "in " + options.csvFile : "not written") << "\n";
    for (std::size_t i = 0; i < sizeCount; ++i)
        reportSize(i);
    std::cout << std::flush;
}

void BenchmarkRun::reportSize(std::size_t i) const {
    const PassRecord& demo = records[i * 2 + DEMO];
    const PassRecord& flat = records[i * 2 + FLOOR];
    const double demoMedian = median(demo.frame);
    const double floorMedian = median(flat.frame);
    std::cout << "\n" << options.sizes[i].width << "x" << options.sizes[i].height << "\n"
              << "  demo frame   median " << milliseconds(demoMedian) << ", 95th percentile "
              << milliseconds(percentile(demo.frame, 95)) << "\n"
              << "  floor frame  median " << milliseconds(floorMedian) << ", 95th percentile "
              << milliseconds(percentile(flat.frame, 95)) << "\n"
              << "  demo / floor (medians) " << (floorMedian > 0 ? demoMedian / floorMedian : 0.0) << "\n";
    const FrameTimeSummary summary = summarise(demo.frame);
    std::cout << "  demo frame over " << summary.frames << " steps: mean " << milliseconds(summary.mean)
              << ", median " << milliseconds(summary.median) << ", 95th percentile " << milliseconds(summary.p95)
              << ", 99th percentile " << milliseconds(summary.p99) << ", 1 % low " << milliseconds(summary.low1)
              << ", 0.1 % low " << milliseconds(summary.low01) << " (a low: the mean of that slowest share)\n"
              << "  slowest steps:";
    // The indices are positions in the record, not route steps; steps turns them into these. With
    // a stride of 5, position 3 is step 15.
    for (std::size_t at : slowestIndices(demo.frame, kSlowestSteps))
        std::cout << " " << steps[at] << " (" << milliseconds(demo.frame[at]) << ")";
    std::cout << "\n";
    reportPassTimes(i);
    if (options.techniques) {
        const TechniqueCosts& costs = techniqueCosts[i];
        std::cout << "  techniques, each switched off in turn (" << costs.saved[0].size()
                  << " steps, each off frame between two plain ones; cost: median of plain minus without, share of "
                     "the plain frames' median "
                  << milliseconds(median(costs.plain)) << "):\n";
        char row[120];
        for (int t = 0; t < kTechniqueCount; ++t) {
            // The temporary string gives printf a terminated text and lives until the call has
            // returned.
            std::snprintf(row, sizeof row, "    %-16s %7.2f ms %5.1f %%\n",
                          std::string(techniqueName(static_cast<Technique>(t))).c_str(), costs.cost(t),
                          100 * costs.share(t));
            std::cout << row;
        }
    }
    if (swap) {
        // The compared / shipped figure is the median of the ratios per step, not the ratio of the
        // two medians printed before it, so the two can differ slightly.
        const Comparison& c = comparisons[i];
        std::cout << "  --compare-programs, " << kComparePairs << " alternating pairs per step: demo frame median "
                  << milliseconds(median(c.shipped)) << " shipped, " << milliseconds(median(c.other))
                  << " compared; compared / shipped per step: median " << median(c.ratio) << ", mean "
                  << mean(c.ratio) << "\n";
    }
    for (int pass : {DEMO, FLOOR}) {
        const PassRecord& record = records[i * 2 + pass];
        std::cout << "  " << kPassNames[pass] << " CPU per frame (mean): main thread "
                  << milliseconds(mean(record.mainCpu)) << ", renderer's worker threads "
                  << milliseconds(mean(record.workersCpu)) << "\n";
        if (!sampling)
            continue;
        const CpuSampler::Counts counts = sampler.counts(static_cast<int>(i * 2 + pass));
        // The 64-bit start value makes the sum run in 64 bits.
        const double total = static_cast<double>(std::accumulate(counts.begin(), counts.end(), std::uint64_t{0}));
        // Without samples there are no shares to give, and the division below would be 0 / 0.
        if (total == 0)
            continue;
        std::cout << "    main thread by owner (" << static_cast<std::uint64_t>(total) << " samples):";
        for (int owner = 0; owner < kCodeOwnerCount; ++owner) {
            // Samples only give proportions, so the owner's time is its share of the mean CPU
            // time: 50 of 200 samples at 8 ms are 2.0 ms, or 25 %. The added 0.5 rounds the
            // percentage to the nearest whole number.
            const double share = static_cast<double>(counts[owner]) / total;
            std::cout << " " << codeOwnerName(static_cast<CodeOwner>(owner)) << " "
                      << milliseconds(share * mean(record.mainCpu)) << " (" << static_cast<int>(share * 100 + 0.5)
                      << "%)" << (owner + 1 < kCodeOwnerCount ? "," : "\n");
        }
    }
}

// Medians per pass in both measures, and how far their sums fall from the
// median of the unfenced demo frames.
void BenchmarkRun::reportPassTimes(std::size_t i) const {
    const PassTimesRecord& times = passTimes[i];
    char line[160];
    std::cout << "  per pass, medians over a separate timed frame at each step:\n";
    std::snprintf(line, sizeof line, "    %-22s %14s %16s\n", "pass", "timer query", "fenced wall");
    std::cout << line;
    // These are sums of medians, which need not equal the median of any whole frame.
    double querySum = 0, fencedSum = 0;
    for (int pass = 0; pass < kFramePassCount; ++pass) {
        const double queried = median(times.queried[pass]);
        const double fenced = median(times.fenced[pass]);
        querySum += queried;
        fencedSum += fenced;
        std::snprintf(line, sizeof line, "    %-22s %s %s\n",
                      std::string(framePassName(static_cast<FramePass>(pass))).c_str(),
                      passCell(queried, times.queriedResults[pass], 14).c_str(),
                      passCell(fenced, times.fencedResults[pass], 16).c_str());
        std::cout << line;
    }
    const double frame = median(records[i * 2 + DEMO].frame);
    // The widths 11 and 13 plus " ms" give the 14 and 16 characters of the columns above.
    std::snprintf(line, sizeof line, "    %-22s %11.2f ms %13.2f ms\n", "sum", querySum, fencedSum);
    std::cout << line;
    // Tells how much of a normal frame the passes account for: a sum of 18 ms against a frame of
    // 20 ms prints 90 %.
    std::snprintf(line, sizeof line,
                  "    sums against the unfenced demo frame's median %.2f ms: timer queries %.0f %%, fenced wall %.0f %%\n",
                  frame, frame > 0 ? 100 * querySum / frame : 0.0, frame > 0 ? 100 * fencedSum / frame : 0.0);
    std::cout << line;
}

}  // namespace

bool BenchmarkRun::writeSummary(StartupTimes startup) const {
    std::ostringstream rows;
    rows.precision(9);
    rows << "measure,size,value\n";
    // The size cell stays empty, because start-up is measured once for the run.
    rows << "startup_first_frame_s,," << startup.firstFrame << "\n";
    for (std::size_t i = 0; i < sizeCount; ++i) {
        const std::string size = std::to_string(options.sizes[i].width) + "x" + std::to_string(options.sizes[i].height);
        const PassRecord& demo = records[i * 2 + DEMO];
        const PassRecord& flat = records[i * 2 + FLOOR];
        const FrameTimeSummary summary = summarise(demo.frame);
        const double floorMedian = median(flat.frame);
        const std::pair<const char*, double> figures[] = {
            {"demo_mean_ms", summary.mean},
            {"demo_median_ms", summary.median},
            {"demo_p95_ms", summary.p95},
            {"demo_p99_ms", summary.p99},
            {"demo_low_1_percent_ms", summary.low1},
            {"demo_low_0_1_percent_ms", summary.low01},
            {"floor_median_ms", floorMedian},
            {"demo_over_floor", floorMedian > 0 ? summary.median / floorMedian : 0.0},
            {"main_cpu_ms", mean(demo.mainCpu)},
            {"workers_cpu_ms", mean(demo.workersCpu)},
        };
        for (const auto& [name, value] : figures)
            rows << name << ',' << size << ',' << value << "\n";
        // These rows share one measure name and size, so a reader of the table must not treat that
        // pair as a unique key.
        for (std::size_t at : slowestIndices(demo.frame, kSlowestSteps))
            rows << "slowest_step," << size << ',' << steps[at] << "\n";
        if (swap)
            rows << "compared_over_shipped," << size << ',' << median(comparisons[i].ratio) << "\n";
        if (options.techniques)
            for (int t = 0; t < kTechniqueCount; ++t) {
                const std::string name(techniqueName(static_cast<Technique>(t)));
                // The technique's name follows a slash within the measure, which keeps the table
                // at three columns.
                rows << "technique_cost_ms/" << name << ',' << size << ',' << techniqueCosts[i].cost(t) << "\n"
                     << "technique_share/" << name << ',' << size << ',' << techniqueCosts[i].share(t) << "\n";
            }
    }
    const std::string text = rows.str();
    if (const std::string why = writeFileWhole(options.summaryFile, text.data(), text.size()); !why.empty()) {
        std::cerr << "skaldmark-benchmark: cannot write " << options.summaryFile << " (" << why << ")" << std::endl;
        return false;
    }
    return true;
}

bool BenchmarkRun::pictureSlowestSteps() {
    std::error_code made;
    // Reports failure through the error code instead of an exception; a directory that already
    // exists is not an error.
    std::filesystem::create_directories(options.slowestFramesDir, made);
    if (made) {
        std::cerr << "skaldmark-benchmark: cannot make " << options.slowestFramesDir << " (" << made.message() << ")"
                  << std::endl;
        return false;
    }
    // Small pictures: they are for telling the steps apart in a report.
    const int width = std::min(options.sizes[0].width, 480);
    // Keeps the aspect ratio: 1920 x 1080 becomes 480 x 270. The lower limit of 1 keeps a very
    // wide size from rounding down to no rows.
    const int height = std::max(1, options.sizes[0].height * width / options.sizes[0].width);
    OffscreenTarget picture;
    std::string error;
    if (!picture.create(width, height, error)) {
        std::cerr << "skaldmark-benchmark: " << error << std::endl;
        return false;
    }
    // The pictures get a scale of their own, 1.0, whatever options.renderScale says.
    ScaledRender fullSize(1.0);
    // records[DEMO] is the demo's record at the first size, since i * 2 is 0 there.
    for (std::size_t at : slowestIndices(records[DEMO].frame, kSlowestSteps)) {
        // The route has already been run to its end, so this relies on stepTo being able to go
        // back to an earlier step.
        driver.stepTo(static_cast<unsigned long>(steps[at]));
        FrameOptions frameOptions;
        frameOptions.msaa = msaa;
        // Calls the driver directly and not demoFrame, so the pictures carry no overlay.
        driver.renderFrame(fullSize, {picture.framebuffer, {width, height}}, frameOptions);
        const std::string file = (std::filesystem::path(options.slowestFramesDir) / frameFileName(steps[at])).string();
        std::string why;
        // The first picture that cannot be written ends the loop; those written before it stay on
        // disk.
        if (!writePng(readFrame(picture.framebuffer, width, height), file, &why)) {
            std::cerr << "skaldmark-benchmark: cannot write " << file << " (" << why << ")" << std::endl;
            return false;
        }
    }
    return true;
}


int runBenchmark(SceneDriver& driver, const BenchmarkOptions& options, StartupTimes startup, double mainEntered) {
    BenchmarkRun run(driver, options);
    if (!run.prepare())
        return 1;
    // Fills in firstFrame in this function's copy of startup, which writeSummary needs further
    // down.
    run.reportStartup(startup, mainEntered);
    run.warmUp();
    bool clean = run.sampleRoute();
    run.report();
    // The call stands to the left of && on purpose: with clean first, an earlier failure would
    // skip the writing altogether. This way each output is attempted and one failure is enough for
    // exit code 1.
    if (!options.summaryFile.empty())
        clean = run.writeSummary(startup) && clean;
    if (!options.slowestFramesDir.empty())
        clean = run.pictureSlowestSteps() && clean;
    return clean ? 0 : 1;
}
