#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Makes sure files can be written into `dir`, creating it and its parents if
// needed: nothing when they can, else why not, as the end of a line such as
// "Screenshot not saved: ..." or "bad --out: ...". An empty `dir` means that
// no folder was found to write to (RunPaths::outputDir). Screenshots, recorded
// routes and the capture tool's outputs all go through it.
std::optional<std::string> prepareOutputDir(const std::filesystem::path& dir);
