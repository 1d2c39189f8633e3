#include "video_stream.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Single-quoted for sh, so any file name passes through unchanged.
std::string shellQuoted(const std::string& text) {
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
        if (std::filesystem::is_regular_file(candidate, ignored) && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return std::nullopt;
}

std::string ffmpegCommand(const std::string& ffmpeg, const std::string& file, int width, int height, int fps) {
    std::ostringstream command;
    command << shellQuoted(ffmpeg) << " -nostdin -hide_banner -loglevel error -y"
            << " -f rawvideo -pix_fmt rgb24 -s " << width << 'x' << height << " -r " << fps << " -i -"
            << " -vf 'pad=ceil(iw/2)*2:ceil(ih/2)*2'"
            // The encoder shares the CPU with the software renderer: a fast
            // preset, with the quality held by the constant rate factor.
            << " -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p " << shellQuoted(file);
    return command.str();
}

VideoStream::~VideoStream() { close(); }

bool VideoStream::open(const std::string& ffmpeg, const std::string& file, int width, int height, int fps) {
    // A dying ffmpeg must show up as a failed write, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    pipe_ = popen(ffmpegCommand(ffmpeg, file, width, height, fps).c_str(), "w");
    return pipe_ != nullptr;
}

bool VideoStream::write(const Frame& frame) {
    if (!pipe_)
        return false;
    return std::fwrite(frame.rgb.data(), 1, frame.rgb.size(), pipe_) == frame.rgb.size();
}

bool VideoStream::close() {
    if (!pipe_)
        return false;
    const int status = pclose(pipe_);
    pipe_ = nullptr;
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
