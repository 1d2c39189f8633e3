/*
 * Scans text line by line and stops at the first line that decides: newmtl accepts the file, a
 * prefix from the statement table refuses it with a message. Text that runs out without either is
 * accepted too.
 */
#include "assets/material_file_check.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// Only the text is lowered, so `prefix` must be lower case: "MAP_Kd" matches "map_".
bool startsWithNoCase(const char* text, std::size_t length, const char* prefix) {
    const std::size_t prefixLength = std::strlen(prefix);
    if (length < prefixLength)
        return false;
    for (std::size_t i = 0; i < prefixLength; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// What Assimp's reader takes for the end of a line.
bool endsLine(char c) { return c == '\n' || c == '\r' || c == '\f' || c == '\0'; }

// Statements that write into the current material: before the first newmtl
// there is none.
struct MaterialStatement {
    const char* prefix;
    const char* kind;
};

}  // namespace

std::string materialFileProblem(std::string_view text) {
    // Searches the whole text up front, because the loop below returns at newmtl and would miss a
    // later NUL.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        return "a NUL byte at offset " + std::to_string(nul) + ": not a text file";
    static const MaterialStatement statements[] = {{"map_", "texture"}, {"bump", "texture"},
                                                   {"norm", "texture"}, {"disp", "texture"},
                                                   {"refl", "texture"}, {"a", "anisotropy"}};
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        // A "\r\n" pair gives an extra empty line, which is too short to match any prefix.
        const char* lineEnd = std::find_if(at, end, endsLine);
        // Indented statements count too, so leading blanks are skipped before the prefixes are
        // compared.
        while (at < lineEnd && std::isspace(static_cast<unsigned char>(*at)))
            ++at;
        const std::size_t length = static_cast<std::size_t>(lineEnd - at);
        if (startsWithNoCase(at, length, "newmtl"))
            return {};
        for (const MaterialStatement& statement : statements)
            if (startsWithNoCase(at, length, statement.prefix)) {
                // Quotes at most 40 characters, so a very long line cannot swell the message.
                std::string shown(at, std::min<std::size_t>(length, 40));
                while (!shown.empty() && std::isspace(static_cast<unsigned char>(shown.back())))
                    shown.pop_back();
                return std::string("the ") + statement.kind + " statement \"" + shown +
                       "\" comes before the first newmtl";
            }
        at = lineEnd + 1;
    }
    return {};
}
