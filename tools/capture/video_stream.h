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

// Frames piped to an ffmpeg process as they are rendered. ffmpeg writes a
// temporary file beside the video, renamed into place only when it exits
// cleanly: a failed encode leaves no cut video behind.
class VideoStream {
public:
    VideoStream() = default;
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    // `whyNot` says why not when this returns false.
    bool open(const std::string& ffmpeg, const std::string& file, int width, int height, int fps,
              std::string* whyNot = nullptr);
    // False once ffmpeg has stopped taking frames.
    bool write(const Frame& frame);
    // Waits for ffmpeg to finish the file and puts it in place; true when
    // ffmpeg exited cleanly and the rename worked, else `whyNot` says why.
    bool close(std::string* whyNot = nullptr);
    // Ends ffmpeg and removes its partial file; returns how ffmpeg ended.
    std::string abandon();

private:
    // How ffmpeg ended: empty for a clean exit.
    std::string finishEncoder();

    FILE* pipe_ = nullptr;
    std::string file_;
    std::string temporary_;
};
