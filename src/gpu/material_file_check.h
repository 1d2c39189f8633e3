#pragma once

#include <string>
#include <string_view>

// Reads a file before Assimp's OBJ importer does. Its material reader writes
// through a null material, and crashes, when a texture statement (map_Kd,
// bump, norm, disp, refl, ...; Assimp matches them by prefix, in any case)
// comes before the first "newmtl". A well-formed material file names its
// material first, and an OBJ file has no texture statements at all, so a
// file with such a statement before any "newmtl" is refused. The check runs
// on every file the importer opens: an OBJ may name itself, or any other
// file, as its material library.
//
// Returns an empty string when the file may be read, else why not.
std::string materialFileProblem(std::string_view text);
