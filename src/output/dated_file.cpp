/*
 * Builds file names from a local time and finds one that is not taken. Each search counts attempts
 * from 1 to kMaxDatedNamesPerSecond and gets its candidate from datedPath. firstFreeDatedPath only
 * looks, while placeUnderDatedName and createDatedFile claim the name as they go, moving on to the
 * next when it is taken and giving up at once on other failures.
 */
#include "output/dated_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <system_error>

#include "output/whole_file.h"

std::filesystem::path datedPath(const std::filesystem::path& dir, std::time_t when, const std::string& stem,
                                const std::string& extension, int attempt) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    // With a four-digit year the stamp is 16 characters, well within the buffer.
    std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local);
    // Attempt 1 has no suffix, attempt 2 gets "-2", so the numbering has no "-1".
    const std::string suffix = attempt == 1 ? "" : "-" + std::to_string(attempt);
    return dir / (stem + stamp + suffix + extension);
}

std::filesystem::path firstFreeDatedPath(const std::filesystem::path& dir, std::time_t when, const std::string& stem,
                                         const std::string& extension) {
    for (int attempt = 1; attempt <= kMaxDatedNamesPerSecond; ++attempt) {
        std::filesystem::path path = datedPath(dir, when, stem, extension, attempt);
        std::error_code error;
        // A name that cannot be checked does not count as free. If no check succeeds, the loop
        // runs out and the plain first name is returned.
        if (!std::filesystem::exists(path, error) && !error)
            return path;
    }
    return datedPath(dir, when, stem, extension);
}

DatedPlacement placeUnderDatedName(const std::string& temporary, const std::filesystem::path& dir, std::time_t when,
                                   const std::string& stem, const std::string& extension) {
    DatedPlacement placement;
    for (int attempt = 1; attempt <= kMaxDatedNamesPerSecond; ++attempt) {
        placement.path = datedPath(dir, when, stem, extension, attempt);
        // Only NameTaken goes round again; on Failed, placement already holds the name tried and
        // the reason.
        switch (moveIntoFreePlace(temporary, placement.path.string(), placement.whyNot)) {
        case Placement::Placed: return placement;
        case Placement::Failed: return placement;
        case Placement::NameTaken: break;
        }
    }
    // Reached only when every name was taken, with the temporary file still unplaced.
    unlink(temporary.c_str());
    placement.noFreeName = true;
    placement.whyNot = "no free file name in " + dir.string();
    return placement;
}

DatedCreation createDatedFile(const std::filesystem::path& dir, std::time_t when, const std::string& stem,
                              const std::string& extension) {
    DatedCreation creation;
    for (int attempt = 1; attempt <= kMaxDatedNamesPerSecond; ++attempt) {
        creation.path = datedPath(dir, when, stem, extension, attempt);
        // O_EXCL makes the check and the creation one step, so two programs cannot both get the
        // same name.
        creation.fd = open(creation.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (creation.fd >= 0)
            return creation;
        // EEXIST alone means the name is taken; errors such as a missing permission end the search
        // here.
        if (errno != EEXIST) {
            creation.whyNot = std::string("create: ") + std::strerror(errno);
            return creation;
        }
    }
    creation.noFreeName = true;
    creation.whyNot = "no free file name in " + dir.string();
    return creation;
}
