// Opening files along the search path, splitting names, wildcard searches
// and the small open-or-create steps of the transfers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/file_device.h"

// The environment variables searched, in order (PATH alone, or LWPATH then
// PATH when the program was started by the host word processor).
void setFileSearchVariables(std::vector<std::string> names, bool hostLaunched);
// Start-up state: PATH only, no find-first list in progress.
void resetFileSearch();

FileHandle openWithSearch(std::string_view name, OpenMode mode);

struct DirectorySplit {
    std::string directory;  // up to and including the last "\" or ":", or empty
    std::string file;
};
DirectorySplit splitDirectory(std::string_view path);

struct FileNameParts {
    std::string directory;
    std::string base;
    std::string extension;  // begins with ".", at most 4 characters, or empty
};
enum [[nodiscard]] SplitResult : int {
    NAME_TOO_LONG = 0,  // longer than 64 characters; the parts are empty
    NAME_SPLIT = 1,
};
SplitResult splitFileName(std::string_view path, FileNameParts& parts);

enum [[nodiscard]] FindResult : int {
    NO_MATCH = 0,     // nothing (more) matches
    MATCH_FOUND = 1,  // the buffer holds the found name, without directory
};
FindResult findFirstFile(std::string& buffer);
FindResult findNextFile(std::string& buffer);
// Lists the matching names in the list window; answers how many were listed.
int listMatchingFiles(std::string_view pattern);

FileHandle openToSend(std::string_view name);
// Asks before an existing file called name is to be replaced, then makes the
// work file (createWorkFile: workName becomes the name used); the caller
// gives the received file its name at the end.
FileHandle createToReceive(std::string_view name, std::string& workName);
enum [[nodiscard]] FileCheck : int {
    FILE_UNUSABLE = 0,  // the "Couldn't find file" notice has been shown
    FILE_USABLE = 1,
};
// Can be opened for reading; can be found along the search path.
FileCheck checkReadable(std::string_view name);
FileCheck checkFindable(std::string_view name);
