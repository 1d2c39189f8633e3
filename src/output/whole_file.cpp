/*
 * Puts a file on disk through a hidden temporary name in the target's own folder, which keeps the
 * final rename within one file system, as rename requires. openTemporary creates that file for
 * each way in; writeAll fills it, the descriptor is closed, and a move function gives it the final
 * name. moveIntoPlace replaces a file already there, while moveIntoFreePlace refuses to.
 */
#include "output/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>  // AT_FDCWD for renameat2
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads errno, so it must run before any clean-up call such as unlink or close, which could
// overwrite the reason.
std::string failed(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// "dir/.name.XXXXXX.ext" for "dir/name.ext": hidden, and gone at the rename.
std::string temporaryTemplate(const std::string& path, int& suffixLength) {
    const std::string::size_type slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string::size_type dot = name.rfind('.');
    // A leading dot does not start an extension, so ".profile" has none. For "out/shot.png" the
    // extension is ".png", suffixLength is 4 and the result is "out/.shot.png.XXXXXX.png".
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    suffixLength = static_cast<int>(extension.size());
    return dir + "." + name + ".XXXXXX" + extension;
}

// Opens a new temporary file beside `path` with the permissions a plain
// create would give (mkstemp makes it private to the owner).
int openTemporary(const std::string& path, std::string& temporary) {
    int suffixLength = 0;
    std::vector<char> name;
    const std::string pattern = temporaryTemplate(path, suffixLength);
    name.assign(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps overwrites the six X characters in place, hence the writable, null-terminated copy;
    // suffixLength tells it how many characters follow them.
    const int fd = mkstemps(name.data(), suffixLength);
    if (fd < 0)
        return fd;
    temporary = name.data();
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // file gets 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    return fd;
}

}  // namespace

std::string createTemporaryBeside(const std::string& path, std::string& temporary) {
    const int fd = openTemporary(path, temporary);
    if (fd < 0)
        return failed("create a temporary file");
    if (close(fd) != 0) {
        const std::string why = failed("close");
        unlink(temporary.c_str());
        return why;
    }
    return {};
}

std::string moveIntoPlace(const std::string& temporary, const std::string& path) {
    if (std::rename(temporary.c_str(), path.c_str()) == 0)
        return {};
    const std::string why = failed("rename into place");
    unlink(temporary.c_str());
    return why;
}

// On success the caller owns both the descriptor and the file: writeAll and syncAndClose do not
// remove `temporary` when they fail.
std::string openTemporaryBeside(const std::string& path, std::string& temporary, int& fd) {
    fd = openTemporary(path, temporary);
    return fd < 0 ? failed("create a temporary file") : std::string();
}

std::string writeAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; done < size;) {
        const ssize_t count = write(fd, bytes + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return failed("write");
        if (count == 0)  // never for a regular file; guards the loop
            return "write: nothing written";
        // A write may take fewer bytes than asked. If 4 of 10 go out, the next turn starts at
        // offset 4 with 6 left.
        done += static_cast<std::size_t>(count);
    }
    return {};
}

std::string syncAndClose(int fd) {
    std::string why;
    // The descriptor is closed even when the sync fails, and the first failure is the one
    // reported.
    if (fsync(fd) != 0)
        why = failed("sync");
    if (close(fd) != 0 && why.empty())
        why = failed("close");
    return why;
}

std::string writeTemporaryWhole(const std::string& path, const void* data, std::size_t size,
                                std::string& temporary) {
    const int fd = openTemporary(path, temporary);
    if (fd < 0)
        return failed("create a temporary file");
    std::string why = writeAll(fd, data, size);
    // Some file systems report a full disk only at the close.
    if (close(fd) != 0 && why.empty())
        why = failed("close");
    if (!why.empty())
        unlink(temporary.c_str());
    return why;
}

std::string writeFileWhole(const std::string& path, const void* data, std::size_t size) {
    std::string temporary;
    const std::string why = writeTemporaryWhole(path, data, size, temporary);
    // After a failed write the temporary file is already gone, so only the reason is passed on.
    return why.empty() ? moveIntoPlace(temporary, path) : why;
}

Placement moveIntoFreePlace(const std::string& temporary, const std::string& path, std::string& whyNot) {
    whyNot.clear();
    int result = renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: a hard link is just as
        // unwilling to replace a name, and the temporary one then goes.
        result = link(temporary.c_str(), path.c_str());
        if (result == 0)
            unlink(temporary.c_str());
    }
    if (result == 0)
        return Placement::Placed;
    // errno comes from whichever call ran last, renameat2 or link; both give EEXIST for a taken
    // name.
    if (errno == EEXIST)
        return Placement::NameTaken;
    whyNot = failed("rename into place");
    unlink(temporary.c_str());
    return Placement::Failed;
}
