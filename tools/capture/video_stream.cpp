/*
 * Streams raw frames into an ffmpeg child process and publishes the video only after a clean exit.
 * Opening creates a temporary file beside the target and starts the encoder on it, writing pushes
 * one frame at a time, and closing or abandoning ends the process. The pipe pointer is the shared
 * state: while it is non-null an encode is running and the temporary file still has to be renamed
 * or removed.
 */
#include "video_stream.h"

#include "output/whole_file.h"

#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Single-quoted for sh, so any file name passes through unchanged.
std::string shellQuoted(const std::string& text) {
    // A quote cannot be escaped inside single quotes, so it closes the string, adds an escaped
    // quote and opens a new one: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::optional<std::string> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path)
        return std::nullopt;
    std::stringstream directories(path);
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        if (directory.empty())
            continue;
        const std::filesystem::path candidate = std::filesystem::path(directory) / program;
        std::error_code ignored;
        // The error_code overload keeps an unreadable directory from throwing, so the search goes
        // on. Directories can carry the execute bit too, hence the test for a regular file.
        if (std::filesystem::is_regular_file(candidate, ignored) && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return std::nullopt;
}

std::string ffmpegCommand(const std::string& ffmpeg, const std::string& file, int width, int height, int fps) {
    std::ostringstream command;
    // -y is needed because the temporary file already exists when ffmpeg starts. The pad filter
    // rounds sides up: 853 becomes 854.
    command << shellQuoted(ffmpeg) << " -nostdin -hide_banner -loglevel error -y"
            << " -f rawvideo -pix_fmt rgb24 -s " << width << 'x' << height << " -r " << fps << " -i -"
            << " -vf 'pad=ceil(iw/2)*2:ceil(ih/2)*2'"
            // The encoder shares the CPU with the software renderer: a fast
            // preset, with the quality held by the constant rate factor.
            << " -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p " << shellQuoted(file);
    return command.str();
}

VideoStream::~VideoStream() {
    if (pipe_)
        abandon();
}

bool VideoStream::open(const std::string& ffmpeg, const std::string& file, int width, int height, int fps,
                       std::string* whyNot) {
    // A dying ffmpeg must show up as a failed write, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    std::string why = createTemporaryBeside(file, temporary_);
    if (why.empty()) {
        // popen starts a shell, so a program that cannot be run still yields a pipe; that failure
        // appears later as an exit status.
        pipe_ = popen(ffmpegCommand(ffmpeg, temporary_, width, height, fps).c_str(), "w");
        if (!pipe_) {
            why = std::string("start ffmpeg: ") + std::strerror(errno);
            unlink(temporary_.c_str());
        }
    }
    file_ = file;
    if (whyNot)
        *whyNot = why;
    return why.empty();
}

bool VideoStream::write(const Frame& frame) {
    if (!pipe_)
        return false;
    return std::fwrite(frame.rgb.data(), 1, frame.rgb.size(), pipe_) == frame.rgb.size();
}

std::string VideoStream::finishEncoder() {
    // Buffered frames that cannot reach ffmpeg fail the flush inside pclose.
    const int status = pclose(pipe_);
    // Cleared before the status is examined, so no return path leaves the destructor a closed pipe
    // to close again.
    pipe_ = nullptr;
    if (status == -1)
        return std::string("wait for ffmpeg: ") + std::strerror(errno);
    if (WIFSIGNALED(status))
        return "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "ffmpeg exited with status " + std::to_string(WEXITSTATUS(status));
    return {};
}

bool VideoStream::close(std::string* whyNot) {
    std::string why = "no ffmpeg running";
    if (pipe_) {
        why = finishEncoder();
        if (why.empty())
            why = moveIntoPlace(temporary_, file_);
        else
            unlink(temporary_.c_str());
    }
    if (whyNot)
        *whyNot = why;
    return why.empty();
}

std::string VideoStream::abandon() {
    if (!pipe_)
        return "no ffmpeg running";
    std::string why = finishEncoder();
    unlink(temporary_.c_str());
    // The reason is non-empty even after a clean exit, because the video is gone either way.
    return why.empty() ? "ffmpeg stopped early" : why;
}
