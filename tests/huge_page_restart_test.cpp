#include "app/huge_page_restart.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "test_support.h"

namespace {

// The restart adds its tunable to the user's and never overrides a choice
// already made, which is also what keeps the restarted process from starting
// a third time.
TEST(HugePageRestart, AddsTheTunableOnlyWhereNoneIsChosen) {
    struct Case {
        const char* current;
        std::optional<std::string> wanted;
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=1", std::nullopt},
        {"glibc.malloc.hugetlb=2:glibc.malloc.check=3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current ? c.current : "(unset)");
        EXPECT_EQ(tunablesWithHugePages(c.current), c.wanted);
    }
}

// What the child computes, run in a child so that the test's own process
// and environment stay as they were.
bool inChild(const std::function<void()>& prepare, const std::function<bool()>& question) {
    const pid_t pid = fork();
    if (pid == 0) {
        prepare();
        _exit(question() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A graphics debugger or a tracer preloaded into the process, or a debugger
// attached, would lose the process at an exec.
TEST(HugePageRestart, StaysAsStartedWhileAnotherToolSharesTheProcess) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"preloaded library", [] { setenv("LD_PRELOAD", "libm.so.6", 1); }},
        {"tracer attached", [] { ptrace(PTRACE_TRACEME, 0, nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(inChild(c.prepare, anotherToolInProcess));
        EXPECT_FALSE(inChild(c.prepare, hugePagesWithinReach));
    }
}

// The demo started from a file deleted after it was opened: beside it lies
// a program named "<path> (deleted)", which the restart must not run.
ToolRun runDeletedCopyOfTheDemo(const std::vector<std::string>& args) {
    TempDir dir;
    const std::filesystem::path copy = dir / "skaldmark-demo";
    std::filesystem::copy_file(SKALDMARK_DEMO_PATH, copy);
    writeTextFile(copy.string() + " (deleted)", "#!/bin/sh\necho the decoy ran\nexit 3\n");
    std::filesystem::permissions(copy.string() + " (deleted)", std::filesystem::perms::owner_all);
    const int image = open(copy.c_str(), O_RDONLY);
    std::filesystem::remove(copy);
    const std::filesystem::path out = dir / "stdout.txt";
    std::vector<char*> argv{const_cast<char*>("skaldmark-demo")};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        dup2(STDOUT_FILENO, STDERR_FILENO);
        fexecve(image, argv.data(), environ);
        _exit(127);
    }
    close(image);
    int status = 0;
    waitpid(pid, &status, 0);
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readTextFile(out);
    return run;
}

// Whatever way the demo was started, a restart runs the demo again or
// nothing: never the dynamic loader with the demo's options, never another
// file that took the name.
TEST(HugePageRestart, RunsNothingButTheProgramItself) {
    const char* loader = "/lib64/ld-linux-x86-64.so.2";
    struct Case {
        const char* name;
        bool needsLoader;
        std::function<ToolRun()> run;
    };
    const Case cases[] = {
        {"through the dynamic loader", true,
         [&] { return runProgram(loader, {SKALDMARK_DEMO_PATH, "--version"}); }},
        {"from a deleted file", false, [] { return runDeletedCopyOfTheDemo({"--version"}); }},
    };
    if (!hugePagesWithinReach() || !tunablesWithHugePages(std::getenv("GLIBC_TUNABLES")))
        std::cout << "Huge pages are out of reach here: the demo would not restart in any case\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsLoader && !std::filesystem::exists(loader)) {
            std::cout << "No " << loader << " here\n";
            continue;
        }
        const ToolRun run = c.run();
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out, "skaldmark-demo 0.1.0\n") << run.err;
    }
}

#ifdef SKALDMARK_CAPTURE_PATH
// The restart's tunable is for this program's own malloc: ffmpeg, which the
// capture starts, gets GLIBC_TUNABLES as the user gave it, or none, and
// none of the variables that carry the restart. A wrapper in front of the
// real ffmpeg writes down what it was handed.
TEST(HugePageRestart, ProgramsStartedAfterTheRestartGetTheUsersTunables) {
    const std::optional<std::string> ffmpeg = [] () -> std::optional<std::string> {
        for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
            if (access((std::string(dir) + "/ffmpeg").c_str(), X_OK) == 0)
                return std::string(dir) + "/ffmpeg";
        return std::nullopt;
    }();
    if (!ffmpeg)
        GTEST_SKIP() << "ffmpeg is optional and not installed here";
    if (!hugePagesWithinReach())
        std::cout << "Huge pages are out of reach here: the capture does not restart\n";
    const char* const given = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> before = given ? std::optional<std::string>(given) : std::nullopt;
    const char* const cases[] = {nullptr, "glibc.malloc.tcache_count=7"};
    for (const char* tunables : cases) {
        SCOPED_TRACE(tunables ? tunables : "(unset)");
        TempDir dir;
        const std::filesystem::path wrapper = dir / "ffmpeg";
        writeTextFile(wrapper, "#!/bin/sh\n"
                               "{ if [ -n \"${GLIBC_TUNABLES+set}\" ]; then echo \"GLIBC_TUNABLES=$GLIBC_TUNABLES\";\n"
                               "  else echo 'GLIBC_TUNABLES unset'; fi\n"
                               "  env | grep -e '^SKALDMARK_MAIN_ENTERED=' -e '^SKALDMARK_TUNABLES_BEFORE='; } >'" +
                                   (dir / "handed.txt").string() + "'\nexec '" + *ffmpeg + "' \"$@\"\n");
        std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
        if (tunables)
            setenv("GLIBC_TUNABLES", tunables, 1);
        else
            unsetenv("GLIBC_TUNABLES");
        const ToolRun run = runProgram(SKALDMARK_CAPTURE_PATH,
                                       {"--run-dir", SKALDMARK_RUN_DIR, "--size", "64x36", "--last", "2", "--video",
                                        (dir / "flight.mp4").string()},
                                       dir.path().string() + ":" + std::getenv("PATH"));
        if (before)
            setenv("GLIBC_TUNABLES", before->c_str(), 1);
        else
            unsetenv("GLIBC_TUNABLES");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(readTextFile(dir / "handed.txt"),
                  tunables ? "GLIBC_TUNABLES=" + std::string(tunables) + "\n" : "GLIBC_TUNABLES unset\n");
    }
}
#endif

}  // namespace
