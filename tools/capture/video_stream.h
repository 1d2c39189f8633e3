#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "gpu/frame.h"

// The full path of an executable found on PATH, if any.
std::optional<std::string> findOnPath(const std::string& program);

// The shell command that encodes raw RGB frames from standard input into an
// H.264 file at `fps` frames per second (odd sizes padded to even for yuv420p).
std::string ffmpegCommand(const std::string& ffmpeg, const std::string& file, int width, int height, int fps);

// Frames piped to an ffmpeg process as they are rendered.
class VideoStream {
public:
    VideoStream() = default;
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    bool open(const std::string& ffmpeg, const std::string& file, int width, int height, int fps);
    // False once ffmpeg has stopped taking frames.
    bool write(const Frame& frame);
    // Waits for ffmpeg to finish the file; true when it exited cleanly.
    bool close();

private:
    FILE* pipe_ = nullptr;
};
