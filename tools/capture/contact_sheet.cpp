/*
 * Builds one large picture out of downscaled frames. The constructor fixes the thumbnail size and
 * the grid from the expected frame count and fills the sheet with background; add() then scales
 * each frame and copies it row by row into the tile that added_ points at. The order of the calls
 * alone decides a frame's place.
 */
#include "contact_sheet.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr unsigned char kBackground = 24;

// Resamples the frame with DevIL's filtered scaling (a plain bilinear pick
// would alias badly when shrinking a full-size frame six times).
Frame scaled(const Frame& frame, int width, int height) {
    if (frame.width == width && frame.height == height)
        return frame;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ilTexImage(static_cast<ILuint>(frame.width), static_cast<ILuint>(frame.height), 1, 3, IL_RGB, IL_UNSIGNED_BYTE,
               const_cast<unsigned char*>(frame.rgb.data()));
    iluImageParameter(ILU_FILTER, ILU_SCALE_TRIANGLE);
    Frame result;
    result.width = width;
    result.height = height;
    // Filled before scaling, so when DevIL fails or gives another size the tile stays plain
    // background and add() still finds a buffer of the size it copies.
    result.rgb.assign(result.rowBytes() * static_cast<std::size_t>(height), kBackground);
    if (iluScale(static_cast<ILuint>(width), static_cast<ILuint>(height), 1) == IL_TRUE &&
        ilGetInteger(IL_IMAGE_WIDTH) == width && ilGetInteger(IL_IMAGE_HEIGHT) == height)
        std::memcpy(result.rgb.data(), ilGetData(), result.rgb.size());
    ilDeleteImages(1, &image);
    return result;
}

}  // namespace

ContactSheet::ContactSheet(std::size_t frameCount, int frameWidth, int frameHeight) {
    const int count = static_cast<int>(std::max<std::size_t>(frameCount, 1));
    thumbnailWidth = std::min(frameWidth, kThumbnailWidth);
    // Keeps the aspect ratio: 1280x720 gives 320x180. A very flat frame still gets one row.
    thumbnailHeight = std::max(1, static_cast<int>(std::lround(static_cast<double>(frameHeight) * thumbnailWidth /
                                                               frameWidth)));
    // As near square as the count allows: 48 frames give 7 columns and (48 + 6) / 7 = 7 rows, the
    // last one partly empty.
    columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    rows = (count + columns - 1) / columns;

    sheet_.width = columns * (thumbnailWidth + kSheetGap) + kSheetGap;
    sheet_.height = rows * (thumbnailHeight + kSheetGap) + kSheetGap;
    sheet_.rgb.assign(sheet_.rowBytes() * static_cast<std::size_t>(sheet_.height), kBackground);
}

void ContactSheet::add(const Frame& frame) {
    // Frames beyond the last tile are dropped, since the copy below would write outside the sheet.
    if (added_ >= static_cast<std::size_t>(columns * rows))
        return;
    const Frame thumbnail = scaled(frame, thumbnailWidth, thumbnailHeight);
    const int column = static_cast<int>(added_ % static_cast<std::size_t>(columns));
    const int row = static_cast<int>(added_ / static_cast<std::size_t>(columns));
    const int left = kSheetGap + column * (thumbnailWidth + kSheetGap);
    const int top = kSheetGap + row * (thumbnailHeight + kSheetGap);
    for (int y = 0; y < thumbnailHeight; ++y)
        std::memcpy(&sheet_.rgb[static_cast<std::size_t>(top + y) * sheet_.rowBytes() + static_cast<std::size_t>(left) * 3],
                    &thumbnail.rgb[static_cast<std::size_t>(y) * thumbnail.rowBytes()], thumbnail.rowBytes());
    ++added_;
}
