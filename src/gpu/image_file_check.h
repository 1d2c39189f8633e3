#pragma once

#include <IL/il.h>

#include <string>

// Walks the structure of an image file before it reaches the decoder, which
// hangs on some damaged files (a PNG cut short inside its data, a chunk
// length past the end) and half-decodes others (a Targa cut short).
//
// Returns IL_NO_ERROR when the file is whole, else the DevIL error code that
// says why it is not: IL_COULD_NOT_OPEN_FILE (missing, unreadable, not a
// regular file), IL_FILE_READ_ERROR (empty, or ends before its structure
// does) or IL_ILLEGAL_FILE_VALUE (a checksum, length or marker that is wrong).
//
// PNG, JPEG and GIF are recognised by their signatures, whatever the file's
// name; Targa, which has none, by the extension "tga" in any case. Other
// formats are left to the decoder.
ILenum checkImageFile(const std::string& path);
