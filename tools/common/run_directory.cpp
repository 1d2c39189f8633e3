#include "run_directory.h"

#include <system_error>

namespace fs = std::filesystem;

fs::path executableDirectory() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.parent_path();
    const fs::path start = fs::current_path(error);
    return error ? fs::path() : start;
}

fs::path absoluteFromStart(const std::string& path, std::string& whyNot) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error && whyNot.empty())
        whyNot = path.empty() ? "an empty path where a file or folder is wanted"
                              : "cannot find " + path + ": the working directory is unknown (" + error.message() + ")";
    return error ? fs::path() : absolute;
}
