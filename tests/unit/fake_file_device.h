// An in-memory file device for unit tests. Files are found by their exact
// name; every name the code under test tries to open is recorded in order.
//     FakeFileDevice files;
//     setFileDevice(&files);
//     files.files["D:\\UTIL\\REPORT.TXT"] = "text";
//     files.variables["PATH"] = "C:\\BIN;D:\\UTIL";
//     files.matches["*.TEL"] = {"CIS.TEL", "MCI.TEL"};
//     ... code under test ...
//     files.spaceLeft = 10;            // the disk is full after ten more bytes
//     files.attempts                   // names passed to open, in order
//     files.openCount()                // handles not closed again
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/file_device.h"

class FakeFileDevice : public FileDevice {
public:
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> variables;
    std::map<std::string, std::vector<std::string>> matches;  // by exact pattern
    std::vector<std::string> attempts;
    std::vector<std::string> created;
    bool createFails = false;
    // Bytes that still fit on the disk (-1: no limit); a write that does not
    // fit is cut short, as on a full disk.
    long spaceLeft = -1;
    // close still closes, but reports a failure (a write lost on the way).
    bool closeFails = false;

    FileHandle open(std::string_view name, OpenMode mode) override;
    FileHandle create(std::string_view name, bool ownerOnly) override;
    long read(FileHandle file, void* buffer, long count) override;
    long write(FileHandle file, const void* buffer, long count) override;
    long seek(FileHandle file, long offset, SeekFrom from) override;
    int close(FileHandle file) override;
    int remove(std::string_view name) override;
    int rename(std::string_view from, std::string_view to) override;
    std::vector<std::string> match(std::string_view pattern) override;
    std::optional<std::string> environment(std::string_view name) override;

    int openCount() const { return static_cast<int>(handles_.size()); }
    // The name an open handle stands for ("" when it is not open).
    std::string nameOf(FileHandle file) const;

private:
    struct OpenFile {
        std::string name;
        long position = 0;
    };
    std::map<FileHandle, OpenFile> handles_;
    FileHandle nextHandle_ = 5;
};
