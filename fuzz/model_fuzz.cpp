// A model through the real Assimp import and the mesh conversion, with its
// material file and the textures it names. An input is the OBJ file, then
// optionally the line "@@mtl@@" and the material file "model.mtl" the OBJ
// may name. Beside them lie a small PNG ("t.png"), a FIFO ("fifo.png"), a
// link to /dev/zero ("zero.png") and a folder ("sub"): a material naming the
// FIFO or the device, or reaching out of the folder to them, must be refused
// without blocking. Textures are decoded as the loader does, short of the
// GL upload.
#include "assets/image_decode.h"
#include "gpu/model.h"

#include <IL/il.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path folder;

// 2 x 1 RGB, written by DevIL.
void writeSmallPng(const fs::path& file) {
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    unsigned char pixels[] = {10, 20, 30, 40, 50, 60};
    ilTexImage(2, 1, 1, 3, IL_RGB, IL_UNSIGNED_BYTE, pixels);
    ilEnable(IL_FILE_OVERWRITE);
    if (!ilSave(IL_PNG, file.c_str()))
        std::abort();
    ilDeleteImages(1, &image);
}

void writeFile(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
        std::abort();
}

unsigned int decodeTexture(const char* fileName, const std::string& directory) {
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    decodeImageFile(directory + "/" + fileName, ImageLimits{});
    ilDeleteImages(1, &image);
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ilInit();
    char name[] = "/tmp/skaldmark-fuzz-model-XXXXXX";
    if (!mkdtemp(name))
        std::abort();
    folder = name;
    writeSmallPng(folder / "t.png");
    if (mkfifo((folder / "fifo.png").c_str(), 0600) != 0)
        std::abort();
    fs::create_symlink("/dev/zero", folder / "zero.png");
    fs::create_directory(folder / "sub");
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char separator[] = "\n@@mtl@@\n";
    const std::uint8_t* end = data + size;
    const std::uint8_t* split = static_cast<const std::uint8_t*>(
        memmem(data, size, separator, sizeof separator - 1));
    writeFile(folder / "model.obj", data, split ? static_cast<std::size_t>(split - data) : size);
    std::error_code ignored;
    fs::remove(folder / "model.mtl", ignored);
    if (split) {
        const std::uint8_t* mtl = split + sizeof separator - 1;
        writeFile(folder / "model.mtl", mtl, static_cast<std::size_t>(end - mtl));
    }

    const ConvertedModel model = importModel((folder / "model.obj").string(), decodeTexture);
    for (const ConvertedMesh& mesh : model.meshes) {
        if (mesh.indices.size() % 3 != 0)
            std::abort();
        for (unsigned int index : mesh.indices)
            if (index >= mesh.vertices.size())
                std::abort();  // the draw would read past the vertex buffer
    }
    return 0;
}
