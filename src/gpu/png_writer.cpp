#include "gpu/png_writer.h"

#include <IL/il.h>

bool writePng(const Frame& frame, const std::string& path) {
    // DevIL crashes in its writer when it was never initialised.
    static const bool initialised = (ilInit(), true);
    (void)initialised;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    bool ok = ilTexImage(static_cast<ILuint>(frame.width), static_cast<ILuint>(frame.height), 1, 3, IL_RGB,
                         IL_UNSIGNED_BYTE, const_cast<unsigned char*>(frame.rgb.data())) == IL_TRUE;
    // Our rows are top first; without this the PNG writer would flip them.
    ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
    ilEnable(IL_FILE_OVERWRITE);
    if (ok)
        ok = ilSave(IL_PNG, path.c_str()) == IL_TRUE;
    ilDeleteImages(1, &image);
    return ok;
}
