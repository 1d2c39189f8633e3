/*
 * Scans the text line by line and stops at the first line that starts with newmtl or a texture
 * statement, whichever comes first. The scan goes by lengths, since a string_view need not end in
 * a null character.
 */
#include "gpu/material_file_check.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// prefix must be lower case, as only the text is folded.
bool startsWithNoCase(const char* text, std::size_t length, const char* prefix) {
    const std::size_t prefixLength = std::strlen(prefix);
    if (length < prefixLength)
        return false;
    for (std::size_t i = 0; i < prefixLength; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

}  // namespace

std::string materialFileProblem(std::string_view text) {
    static const char* const textureStatements[] = {"map_", "bump", "norm", "disp", "refl"};
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (!lineEnd)
            lineEnd = end;
        // Stops at lineEnd because isspace also accepts the newline, and would otherwise run on
        // into the next line.
        while (at < lineEnd && std::isspace(static_cast<unsigned char>(*at)))
            ++at;
        const std::size_t length = static_cast<std::size_t>(lineEnd - at);
        if (startsWithNoCase(at, length, "newmtl"))
            return {};
        for (const char* statement : textureStatements)
            if (startsWithNoCase(at, length, statement)) {
                std::string shown(at, std::min<std::size_t>(length, 40));
                // Also drops the carriage return of a CRLF line ending.
                while (!shown.empty() && std::isspace(static_cast<unsigned char>(shown.back())))
                    shown.pop_back();
                return "the texture statement \"" + shown + "\" comes before the first newmtl";
            }
        at = lineEnd + 1;
    }
    return {};
}
