#include "assets/image_decode.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>

namespace {

// Puts a fresh image's contents in place of the bound one, so that what a
// refused or half-decoded file left there (pixels over the limits, a page cut
// short) is never uploaded: a failed load leaves DevIL's empty image, as a
// missing file does.
void emptyBoundImage() {
    const ILuint refused = static_cast<ILuint>(ilGetInteger(IL_CUR_IMAGE));
    ILuint empty = 0;
    ilGenImages(1, &empty);
    ilBindImage(refused);
    ilCopyImage(empty);
    ilDeleteImages(1, &empty);
}

// DevIL's error queue, in the order it came, after what is already there.
void takeLibraryErrors(ImageDecode& result) {
    for (ILenum error = ilGetError(); error != IL_NO_ERROR; error = ilGetError())
        result.errors.push_back(error);
}

}  // namespace

ImageDecode decodeCheckedImageBytes(const std::vector<unsigned char>& bytes, ILenum type, const ImageLimits& limits) {
    ImageDecode result;
    // Through a stream whose reads and seeks stop at the end of the bytes:
    // DevIL's own reader of memory (ilLoadL) takes a TIFF offset past 2 GB
    // as a negative position and reads far outside the buffer.
    FILE* stream = fmemopen(const_cast<unsigned char*>(bytes.data()), bytes.size(), "rb");
    if (!stream) {
        result.errors.push_back(IL_OUT_OF_MEMORY);
        takeLibraryErrors(result);
        return result;
    }
    result.loaded = ilLoadF(type, stream) == IL_TRUE;
    std::fclose(stream);
    takeLibraryErrors(result);
    if (std::find(result.errors.begin(), result.errors.end(), IL_FILE_READ_ERROR) != result.errors.end())
        result.loaded = false;
    if (result.loaded) {
        const std::uint64_t width = static_cast<std::uint32_t>(ilGetInteger(IL_IMAGE_WIDTH));
        const std::uint64_t height = static_cast<std::uint32_t>(ilGetInteger(IL_IMAGE_HEIGHT));
        if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels) {
            result.loaded = false;
            result.errors.push_back(IL_BAD_DIMENSIONS);
        }
    }
    if (!result.loaded)
        emptyBoundImage();
    return result;
}

ImageDecode decodeImageBytes(const std::vector<unsigned char>& bytes, const std::string& name,
                             const ImageLimits& limits) {
    const ImageCheck check = checkImageBytes(bytes, name, limits);
    if (check.error == IL_NO_ERROR)
        return decodeCheckedImageBytes(bytes, check.type, limits);
    ImageDecode result;
    result.errors.push_back(check.error);
    takeLibraryErrors(result);
    return result;
}

ImageDecode decodeImageFile(const std::string& path, const ImageLimits& limits) {
    std::vector<unsigned char> bytes;
    if (const ILenum error = readImageFile(path, bytes); error != IL_NO_ERROR) {
        ImageDecode result;
        result.errors.push_back(error);
        return result;
    }
    return decodeImageBytes(bytes, path, limits);
}
