#pragma once

#include <cstddef>
#include <string>

#include "gpu/frame.h"

// Frames tiled left to right, top to bottom, as downscaled thumbnails on a
// dark background; only the thumbnails are kept, so memory stays small.
class ContactSheet {
public:
    ContactSheet(std::size_t frameCount, int frameWidth, int frameHeight);

    // Scales the frame to a thumbnail and places it in the next free tile.
    void add(const Frame& frame);

    const Frame& sheet() const { return sheet_; }

    int thumbnailWidth = 0;
    int thumbnailHeight = 0;
    int columns = 0;
    int rows = 0;

private:
    Frame sheet_;
    std::size_t added_ = 0;
};

// Thumbnails are at most this wide; smaller frames keep their size.
constexpr int kThumbnailWidth = 320;
// Space between tiles and around the sheet, in pixels.
constexpr int kSheetGap = 4;
