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

// For files written in pieces: a new temporary file beside `path` (as
// above), open for writing as `fd`.
std::string openTemporaryBeside(const std::string& path, std::string& temporary, int& fd);
// Writes all `size` bytes to `fd`.
std::string writeAll(int fd, const void* data, std::size_t size);
// Flushes `fd` to the disk and closes it: some file systems report a full
// disk only here.
std::string syncAndClose(int fd);

// Writes `size` bytes to a new temporary file beside `path` (nothing is
// left when that fails), for a caller that picks the final name itself.
std::string writeTemporaryWhole(const std::string& path, const void* data, std::size_t size,
                                std::string& temporary);

enum class Placement { Placed, NameTaken, Failed };

// Renames the finished `temporary` file to `path` unless a file of that name
// exists, atomically: one that appeared a moment ago, made by another
// program, is never replaced. NameTaken keeps `temporary` for another name;
// Failed removes it and says why in `whyNot`.
Placement moveIntoFreePlace(const std::string& temporary, const std::string& path, std::string& whyNot);
