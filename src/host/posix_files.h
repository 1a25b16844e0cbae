// The program's files on the host: DOS names over POSIX (see dos_names.h),
// binary I/O, and device failures put to the user through the critical-error
// band. A full disk is a short write, not a failure.
#pragma once

#include <string>

#include "files/file_device.h"

class PosixFiles : public FileDevice {
public:
    // dataDirectory is what "\QP5\" stands for (programDataDirectory()).
    explicit PosixFiles(std::string dataDirectory);

    FileHandle open(std::string_view name, OpenMode mode) override;
    FileHandle create(std::string_view name, bool ownerOnly) override;
    FileHandle createNew(std::string_view name) override;
    bool inUse(std::string_view name) override;
    FileHandle append(std::string_view name) override;
    long read(FileHandle file, void* buffer, long count) override;
    long write(FileHandle file, const void* buffer, long count) override;
    long seek(FileHandle file, long offset, SeekFrom from) override;
    int close(FileHandle file) override;
    int remove(std::string_view name) override;
    int rename(std::string_view from, std::string_view to) override;
    bool exists(std::string_view name) override;
    std::vector<std::string> match(std::string_view pattern) override;
    std::optional<std::string> environment(std::string_view name) override;

private:
    std::string path(std::string_view name) const;

    std::string dataDirectory_;
};
