#include "host/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "host/device_errors.h"
#include "host/dos_names.h"

namespace {

int openFlags(OpenMode mode) {
    switch (mode) {
    case OpenMode::READ: return O_RDONLY;
    case OpenMode::WRITE: return O_WRONLY;
    case OpenMode::READ_WRITE: return O_RDWR;
    }
    return O_RDONLY;
}

int whence(SeekFrom from) {
    switch (from) {
    case SeekFrom::START: return SEEK_SET;
    case SeekFrom::CURRENT: return SEEK_CUR;
    case SeekFrom::END: return SEEK_END;
    }
    return SEEK_SET;
}

bool isOrdinaryFile(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// DOS files are ordinary files. Directories, pipes and devices are refused
// like missing files: a pipe or a terminal would block the program, a device
// would feed it without end. Nothing that exists as something else is opened
// at all (opening a device can raise the device band); the open itself does
// not wait, and what it opened is checked again, in case the name changed
// meanwhile.
long openOrdinaryFile(const std::string& path, int flags) {
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const int file = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (file < 0)
        return -1;
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(file);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(file, F_SETFL, ::fcntl(file, F_GETFL) & ~O_NONBLOCK);
    return file;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool listedBefore(const std::string& a, const std::string& b) {
    auto folded = [](const std::string& s) {
        std::string out(s);
        std::transform(out.begin(), out.end(), out.begin(), lower);
        return out;
    };
    std::string foldedA = folded(a), foldedB = folded(b);
    return foldedA != foldedB ? foldedA < foldedB : a < b;
}

}  // namespace

PosixFiles::PosixFiles(std::string dataDirectory) : dataDirectory_(std::move(dataDirectory)) {}

std::string PosixFiles::path(std::string_view name) const {
    return hostPath(name, dataDirectory_);
}

FileHandle PosixFiles::open(std::string_view name, OpenMode mode) {
    return static_cast<FileHandle>(retryOnDeviceFailure([&]() -> long {
        return openOrdinaryFile(path(name), openFlags(mode));
    }));
}

FileHandle PosixFiles::create(std::string_view name, bool ownerOnly) {
    return static_cast<FileHandle>(retryOnDeviceFailure([&]() -> long {
        // A file that holds secrets is made new: never through a link, never
        // over a file that is there already, whatever its owner put there.
        if (ownerOnly)
            return ::open(path(name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        return openOrdinaryFile(path(name), O_RDWR | O_CREAT | O_TRUNC);
    }));
}

// A work file carries a lock while it is open: a program that finds one
// without its lock knows the program that made it has gone.
FileHandle PosixFiles::createNew(std::string_view name) {
    const long file = retryOnDeviceFailure([&]() -> long {
        return ::open(path(name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    });
    if (file < 0) return errno == EEXIST ? NAME_TAKEN : NO_FILE;
    ::flock(static_cast<int>(file), LOCK_EX | LOCK_NB);
    return static_cast<FileHandle>(file);
}

bool PosixFiles::inUse(std::string_view name) {
    const std::string where = path(name);
    struct stat status;
    if (::lstat(where.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    const int file = ::open(where.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) return false;
    const bool locked = ::flock(file, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(file);
    return locked;
}

FileHandle PosixFiles::append(std::string_view name) {
    return static_cast<FileHandle>(retryOnDeviceFailure([&]() -> long {
        return openOrdinaryFile(path(name), O_WRONLY | O_APPEND | O_CREAT);
    }));
}

long PosixFiles::read(FileHandle file, void* buffer, long count) {
    char* bytes = static_cast<char*>(buffer);
    long total = 0;
    while (total < count) {
        long got = retryOnDeviceFailure([&]() -> long {
            return ::read(file, bytes + total, static_cast<std::size_t>(count - total));
        });
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

long PosixFiles::write(FileHandle file, const void* buffer, long count) {
    const char* bytes = static_cast<const char*>(buffer);
    long total = 0;
    while (total < count) {
        long put = retryOnDeviceFailure([&]() -> long {
            ssize_t written = ::write(file, bytes + total, static_cast<std::size_t>(count - total));
            if (written < 0 && (errno == ENOSPC || errno == EDQUOT))
                return 0;  // a full disk ends the write short
            return written;
        });
        if (put < 0)
            return -1;
        if (put == 0)
            break;
        total += put;
    }
    return total;
}

long PosixFiles::seek(FileHandle file, long offset, SeekFrom from) {
    return static_cast<long>(::lseek(file, offset, whence(from)));
}

int PosixFiles::close(FileHandle file) {
    // The descriptor is gone whatever close reports, so nothing is retried.
    return ::close(file) == 0 ? 0 : -1;
}

int PosixFiles::remove(std::string_view name) {
    return static_cast<int>(retryOnDeviceFailure([&]() -> long {
        return ::unlink(path(name).c_str());
    }));
}

int PosixFiles::rename(std::string_view from, std::string_view to) {
    return static_cast<int>(retryOnDeviceFailure([&]() -> long {
        const std::string target = path(to);
        struct stat status;
        // As under DOS, a rename never replaces an existing file.
        if (::lstat(target.c_str(), &status) == 0) {
            errno = EEXIST;
            return -1;
        }
        return ::rename(path(from).c_str(), target.c_str());
    }));
}

bool PosixFiles::exists(std::string_view name) {
    return isOrdinaryFile(path(name));
}

std::vector<std::string> PosixFiles::match(std::string_view pattern) {
    std::size_t split = pattern.find_last_of("\\/:");
    std::string_view directoryPart = split == std::string_view::npos ? std::string_view() : pattern.substr(0, split + 1);
    std::string_view namePattern = split == std::string_view::npos ? pattern : pattern.substr(split + 1);

    std::string directory = path(directoryPart);
    if (directory.empty())
        directory.assign("./");
    else if (directory.back() != '/')
        directory.push_back('/');

    std::vector<std::string> names;
    DIR* stream = ::opendir(directory.c_str());
    if (stream == nullptr)
        return names;
    while (const dirent* entry = ::readdir(stream)) {
        std::string name = entry->d_name;
        // Dot files are the host's hidden files.
        if (name.front() == '.' || !matchesDosPattern(namePattern, name))
            continue;
        if (isOrdinaryFile(directory + name))
            names.push_back(std::move(name));
    }
    ::closedir(stream);
    std::sort(names.begin(), names.end(), listedBefore);
    return names;
}

std::optional<std::string> PosixFiles::environment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}
