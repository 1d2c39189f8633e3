#include "output/output_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

std::optional<std::string> prepareOutputDir(const fs::path& dir) {
    if (dir.empty())
        return std::string("no folder to save it to (no writable working directory, no home)");
    // Error codes throughout: a folder we may not look into must give a line,
    // not end the program.
    std::error_code error;
    fs::create_directories(dir, error);
    std::error_code statusError;
    if (!fs::is_directory(dir, statusError)) {
        const std::error_code& why = error ? error : statusError;
        return "cannot make the folder " + dir.string() + (why ? " (" + why.message() + ")" : "");
    }
    if (access(dir.c_str(), W_OK) != 0)
        return "cannot write into the folder " + dir.string() + " (" + std::strerror(errno) + ")";
    return std::nullopt;
}
