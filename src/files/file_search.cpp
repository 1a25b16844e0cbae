/*
 * Finds files along the search path and splits file names. trySearch drives every lookup: it hands
 * candidate paths to a trial, which opens or tests the file, and stops at the first success. The
 * search variables and the host flag are module state set by setFileSearchVariables, so every
 * lookup depends on the last call to it.
 */
#include "files/file_search.h"

#include <functional>
#include <utility>

#include "records/ascii_case.h"

namespace {

// Each search-path value is cut to 300 characters, and each directory in it to 64, before use.
constexpr std::size_t SEARCH_VALUE_LIMIT = 300;
constexpr std::size_t SEARCH_DIRECTORY_LIMIT = 64;
constexpr std::string_view FALLBACK_DIRECTORY = "\\QP5\\";
constexpr std::string_view DIRECTORY_SEPARATORS = "\\/";

std::vector<std::string> searchVariables;
bool launchedByHost = false;

// Answers whether the file at this path is the one looked for.
using PathTrial = std::function<bool(const std::string&)>;

bool endsWithSeparator(std::string_view path) {
    return !path.empty() && DIRECTORY_SEPARATORS.find(path.back()) != std::string_view::npos;
}

// Tries each directory of one search-path value with the file part.
bool tryAlongPath(std::string_view value, std::string_view file, const PathTrial& trial) {
    for (std::string_view directory : searchPathDirectories(value.substr(0, SEARCH_VALUE_LIMIT))) {
        std::string path(directory.substr(0, SEARCH_DIRECTORY_LIMIT));
        // A directory written without a trailing separator gets "\", so "C:\QP5" with "A.TXT"
        // gives "C:\QP5\A.TXT".
        if (!endsWithSeparator(path))
            path += '\\';
        path += file;
        if (trial(path))
            return true;
    }
    return false;
}

// The name as written, then its file part in each directory of the search
// path, then in the program's directory, until the trial succeeds.
bool trySearch(std::string_view name, const PathTrial& trial) {
    if (trial(std::string(name)))
        return true;
    // Only the file part is carried into the other directories, so "SUB\A.TXT" is looked for there
    // as "A.TXT".
    const std::string file = splitDirectory(name).file;
    for (const std::string& variable : searchVariables) {
        std::optional<std::string> value = fileDevice().environment(variable);
        if (value && tryAlongPath(*value, file, trial))
            return true;
    }
    return !launchedByHost && trial(std::string(FALLBACK_DIRECTORY) + file);
}

}  // namespace

std::vector<std::string_view> searchPathDirectories(std::string_view value) {
    std::vector<std::string_view> directories;
    std::size_t start = 0;
    // The loop runs one past the end so that the final entry, which has no separator after it, is
    // also emitted.
    for (std::size_t at = 0; at <= value.size(); ++at) {
        // Example: "C:\QP5:D:\X" gives "C:\QP5" and "D:\X", because a colon right after a single
        // letter at the start of an entry stays in that entry.
        const bool driveColon = at == start + 1 && upperAscii(value[start]) >= 'A' && upperAscii(value[start]) <= 'Z';
        if (at < value.size() && value[at] != ';' && (value[at] != ':' || driveColon))
            continue;
        // An empty entry ("::", or a separator at the start) names no
        // directory: the current one was already tried with the name as written.
        if (at > start)
            directories.push_back(value.substr(start, at - start));
        start = at + 1;
    }
    return directories;
}

void setFileSearchVariables(std::vector<std::string> names, bool hostLaunched) {
    searchVariables = std::move(names);
    launchedByHost = hostLaunched;
}

FileHandle openWithSearch(std::string_view name, OpenMode mode) {
    FileHandle handle = NO_FILE;
    // The lambda keeps the handle of the last attempt, so when no path opens, the caller gets that
    // attempt's negative result.
    trySearch(name, [&](const std::string& path) {
        handle = fileDevice().open(path, mode);
        return handle >= 0;
    });
    return handle;
}

bool existsWithSearch(std::string_view name) {
    return trySearch(name, [](const std::string& path) { return fileDevice().exists(path); });
}

DirectorySplit splitDirectory(std::string_view path) {
    // A colon counts as a separator here, so "C:A.TXT" splits into "C:" and "A.TXT".
    std::size_t last = path.find_last_of("\\/:");
    if (last == std::string_view::npos)
        return {"", std::string(path)};
    return {std::string(path.substr(0, last + 1)), std::string(path.substr(last + 1))};
}

SplitResult splitFileName(std::string_view path, FileNameParts& parts) {
    parts = {};
    if (path.size() > 64)
        return NAME_TOO_LONG;
    std::string_view rest = path;
    std::size_t dot = rest.rfind('.');
    // A dot counts only when no "\" or "/" follows it, so "DIR.X\FILE" has no extension.
    if (dot != std::string_view::npos && rest.find_first_of(DIRECTORY_SEPARATORS, dot) == std::string_view::npos) {
        // Example: "C:\DIR\LONGNAME9.TEXT" gives extension ".TEX", base "LONGNAME" and directory
        // "C:\DIR\". The base is cut to 8 characters only after a slash.
        parts.extension = std::string(rest.substr(dot, 4));
        rest = rest.substr(0, dot);
    }
    if (std::size_t slash = rest.find_last_of(DIRECTORY_SEPARATORS); slash != std::string_view::npos) {
        parts.base = std::string(rest.substr(slash + 1, 8));
        parts.directory = std::string(rest.substr(0, slash + 1));
    } else if (std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
        parts.base = std::string(rest.substr(colon + 1));
        parts.directory = std::string(rest.substr(0, colon + 1));
    } else {
        parts.base = std::string(rest);
    }
    return NAME_SPLIT;
}
