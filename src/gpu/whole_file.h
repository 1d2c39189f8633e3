#pragma once

#include <cstddef>
#include <string>

// Files written whole or not at all: the bytes go to a temporary name in the
// same folder, every write and the close are checked, and only then is the
// file renamed into place. A full disk, a vanished folder or a lost
// permission leave no partial file behind, and the caller learns why.
//
// Each function returns an empty string on success, else one short phrase
// that says which step failed and why, e.g. "write: No space left on device".

// Writes `size` bytes to `path`, replacing a file of that name.
std::string writeFileWhole(const std::string& path, const void* data, std::size_t size);

// Creates an empty temporary file beside `path` whose name ends in the same
// extension (writers that pick their format by the extension see the right
// one) and stores its name in `temporary`.
std::string createTemporaryBeside(const std::string& path, std::string& temporary);

// Renames the finished `temporary` file onto `path`; on failure removes it.
std::string moveIntoPlace(const std::string& temporary, const std::string& path);
