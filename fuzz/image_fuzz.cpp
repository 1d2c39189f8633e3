// The bytes of a texture file through the image check and, where the check
// accepts them, DevIL's real decode, as the texture loader does it up to the
// upload (which tests/texture_loader_test.cpp covers on a real context).
// Each input is tried under a PNG name (signatures pick the decoder) and,
// when no signature was recognised, under a Targa name (the only format
// picked by its name).
#include "assets/image_decode.h"

#include <IL/il.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// What the upload would read: every byte of the decoded image.
void readDecodedImage() {
    const ILubyte* data = ilGetData();
    const ILint size = ilGetInteger(IL_IMAGE_SIZE_OF_DATA);
    const std::uint64_t width = static_cast<std::uint32_t>(ilGetInteger(IL_IMAGE_WIDTH));
    const std::uint64_t height = static_cast<std::uint32_t>(ilGetInteger(IL_IMAGE_HEIGHT));
    const std::uint64_t bytesPerPixel = static_cast<std::uint32_t>(ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL));
    if (!data || size < 0 || static_cast<std::uint64_t>(size) < width * height * bytesPerPixel)
        std::abort();  // the upload would read past the decoded pixels
    volatile unsigned sum = 0;
    for (ILint i = 0; i < size; ++i)
        sum = sum + data[i];
}

void decodeAs(const std::vector<unsigned char>& bytes, const char* name, bool& recognised) {
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    const ImageDecode decode = decodeImageBytes(bytes, name, ImageLimits{});
    if (decode.loaded)
        readDecodedImage();
    recognised = checkImageBytes(bytes, name, ImageLimits{}).type != IL_TYPE_UNKNOWN;
    ilDeleteImages(1, &image);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ilInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    bool recognised = false;
    decodeAs(bytes, "texture.png", recognised);
    if (!recognised)
        decodeAs(bytes, "texture.tga", recognised);
    return 0;
}
