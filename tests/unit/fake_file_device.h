// An in-memory file device for unit tests. Files are found by their exact
// name; every name the code under test tries to open is recorded in order.
//     FakeFileDevice files;
//     setFileDevice(&files);
//     files.files["D:\\UTIL\\REPORT.TXT"] = "text";
//     files.variables["PATH"] = "C:\\BIN;D:\\UTIL";
//     files.matches["*.TEL"] = {"CIS.TEL", "MCI.TEL"};
//     ... code under test ...
//     files.attempts                   // names passed to open, in order
//     files.openCount()                // handles not closed again
//     files.diskFree = 10;             // the disk takes 10 more bytes, then writes end short
//     files.refused.insert("X.LOG");   // X.LOG cannot be created, appended to or renamed to
//     files.unreadable.insert("X.BIN"); // X.BIN is there but does not open
//     files.readFails = true;          // reads report an error
//     files.inUse("X.$$$")             // a handle is open on X.$$$
//     files.writeCalls                 // how many writes reached the device
//     files.readCalls                  // how many reads the code under test made
//     files.duringWrite = [] { ... };  // runs inside each write, as a device's question to the user would
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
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
    std::set<std::string> refused;
    std::set<std::string> unreadable;
    bool readFails = false;
    long diskFree = -1;  // bytes the disk can still take; -1 for no limit
    int writeCalls = 0;
    int readCalls = 0;
    std::function<void()> duringWrite;
    // close still closes, but reports a failure (a write lost on the way).
    bool closeFails = false;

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
    bool exists(std::string_view name) override { return files.count(std::string(name)) > 0; }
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
