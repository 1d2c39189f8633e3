#pragma once

#include <string>
#include <string_view>

// Reads a file before Assimp's OBJ importer does. Its material reader writes
// through a null material, and crashes, when a texture statement (map_Kd,
// bump, norm, disp, refl, ...; Assimp matches them by prefix, in any case)
// or an anisotropy statement (any line starting with "a") comes before the
// first "newmtl". A well-formed material file names its material first, and
// an OBJ file has none of these statements at all, so a file with such a
// statement before any "newmtl" is refused. The check runs on every file the
// importer opens: an OBJ may name itself, or any other file, as its material
// library.
//
// Assimp ends a line at a carriage return, a form feed or a NUL byte as well
// as at a line feed, so a statement hidden behind one of them on what looks
// like a comment line is still a statement; the check splits lines the same
// way. NUL bytes have no place in either text format (and also end an OBJ
// comment early, letting what follows be read), so a file with one is
// refused outright.
//
// Returns an empty string when the file may be read, else why not.
std::string materialFileProblem(std::string_view text);
