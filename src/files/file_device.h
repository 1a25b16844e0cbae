// DOS-style file access as the program sees it. Names are DOS names ("\" or
// "/" separate directories, a drive prefix such as "C:" is ignored, a name
// that does not exist as written is looked up without regard to case, and the
// directory "\QP5\" is the program's installed data directory). Only ordinary
// files are files: directories, pipes and devices are not found. Handles are
// small non-negative integers; every call reports failure with a negative result.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using FileHandle = int;
constexpr FileHandle NO_FILE = -1;
// createNew: something stands under the name already.
constexpr FileHandle NAME_TAKEN = -2;

enum class OpenMode { READ, WRITE, READ_WRITE };
enum class SeekFrom { START, CURRENT, END };

class FileDevice {
public:
    virtual ~FileDevice() = default;
    virtual FileHandle open(std::string_view name, OpenMode mode) = 0;
    // Creates or truncates. With ownerOnly the file is made new, readable and
    // writable by its owner alone, and the call fails when the name exists
    // already (a link included, even one that leads nowhere).
    virtual FileHandle create(std::string_view name, bool ownerOnly) = 0;
    // Makes a new file of the program's own, open for reading and writing and
    // in use (see inUse) until it is closed: NAME_TAKEN when anything stands
    // under the name already (a link included, even one that leads nowhere).
    virtual FileHandle createNew(std::string_view name) = 0;
    // A file made by createNew is open under this name, in this program or another.
    virtual bool inUse(std::string_view name) = 0;
    // Opens for writing after the existing bytes, creating the file when it is missing.
    virtual FileHandle append(std::string_view name) = 0;
    virtual long read(FileHandle file, void* buffer, long count) = 0;
    virtual long write(FileHandle file, const void* buffer, long count) = 0;
    virtual long seek(FileHandle file, long offset, SeekFrom from) = 0;
    virtual int close(FileHandle file) = 0;
    virtual int remove(std::string_view name) = 0;
    virtual int rename(std::string_view from, std::string_view to) = 0;
    // An ordinary file of that name is there, whether it can be opened or not.
    virtual bool exists(std::string_view name) = 0;
    // The names (without directory) of the ordinary files matching a DOS
    // wildcard pattern, which may carry a directory part.
    virtual std::vector<std::string> match(std::string_view pattern) = 0;
    virtual std::optional<std::string> environment(std::string_view name) = 0;
};

void setFileDevice(FileDevice* device);
FileDevice& fileDevice();
