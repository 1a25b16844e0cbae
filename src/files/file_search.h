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
// 0 (and empty parts) when the path is longer than 64 characters, else 1.
int splitFileName(std::string_view path, FileNameParts& parts);

// On a match the buffer receives the found name (without directory) and the
// answer is 1; 0 when nothing (more) matches.
int findFirstFile(std::string& buffer);
int findNextFile(std::string& buffer);
int listMatchingFiles(std::string_view pattern);

FileHandle openToSend(std::string_view name);
FileHandle createToReceive(std::string_view name);
int checkReadable(std::string_view name);
int checkFindable(std::string_view name);
