// Opening files along the search path, splitting names, wildcard searches
// and the small open-or-create steps of the transfers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/prompts.h"
#include "files/file_device.h"

// The environment variables searched, in order (PATH alone, or LWPATH then
// PATH when the program was started by the host word processor).
void setFileSearchVariables(std::vector<std::string> names, bool hostLaunched);
// Start-up state: PATH only, no find-first list in progress.
void resetFileSearch();

// The directories of a search-path value, separated by ":" as in every
// Linux path variable, or by ";"; a ":" after a lone drive letter ("C:\QP5")
// belongs to its directory. Empty entries are left out.
std::vector<std::string_view> searchPathDirectories(std::string_view value);
// The name as written, then its file part in each directory of the search
// variables, then (unless launched by the host) in the data directory.
FileHandle openWithSearch(std::string_view name, OpenMode mode);
// There is a file of that name where openWithSearch looks, readable or not.
bool existsWithSearch(std::string_view name);

// Directories are separated by "\" or "/".
struct DirectorySplit {
    std::string directory;  // up to and including the last "\", "/" or ":", or empty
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

// The notice for a name that did not open for reading: "Couldn't read file"
// when a file of that name is there (as written, or along the search),
// notFound ("Couldn't find file" unless the caller has its own) when none is.
enum class NameLookup { AS_WRITTEN, ALONG_SEARCH };
void showNotOpened(std::string_view name, NameLookup lookup, std::string_view notFound = COULD_NOT_FIND_FILE);

FileHandle openToSend(std::string_view name);
// Asks before an existing file called name is to be replaced, then makes the
// work file (createWorkFile: workName becomes the name used); the caller
// gives the received file its name at the end.
FileHandle createToReceive(std::string_view name, std::string& workName);
enum [[nodiscard]] FileCheck : int {
    FILE_UNUSABLE = 0,  // the "Couldn't find file" or "Couldn't read file" notice has been shown
    FILE_USABLE = 1,
};
// Can be opened for reading; can be found along the search path.
FileCheck checkReadable(std::string_view name);
FileCheck checkFindable(std::string_view name);
