// DOS file names on a POSIX file system.
#pragma once

#include <string>
#include <string_view>

// The host path for a DOS name: "\" separates directories like "/", a drive
// prefix ("C:") is dropped, a leading "\QP5\" (any case) stands for the data
// directory, and every part of the name that does not exist as written is
// looked up without regard to case in its directory. Parts that match nothing
// are kept as written, so the result also names a file still to be created.
std::string hostPath(std::string_view dosName, const std::string& dataDirectory);

// DOS wildcard matching of a file name (without directory), case-insensitive:
// base name and extension are matched apart, "*" matches the rest of its
// part, "?" one character or the end of its part. A pattern without "."
// matches only names without an extension, as under DOS.
bool matchesDosPattern(std::string_view pattern, std::string_view name);

// The program's data directory, the first that holds any file of: "data"
// beside the executable (a program run from its build tree); the installed
// directory as seen from the executable's directory (fromBinary, relative:
// an installation moved or made under another prefix); the installed one.
std::string chooseDataDirectory(const std::string& installedDirectory, const std::string& fromBinary,
                                const std::string& executablePath);
// The same for the running program.
std::string programDataDirectory();
