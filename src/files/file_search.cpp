#include "files/file_search.h"

#include <utility>

#include "records/ascii_case.h"

namespace {

constexpr std::size_t SEARCH_VALUE_LIMIT = 300;
constexpr std::size_t SEARCH_DIRECTORY_LIMIT = 64;
constexpr std::string_view FALLBACK_DIRECTORY = "\\QP5\\";

std::vector<std::string> searchVariables;
bool launchedByHost = false;

// Tries each directory of one search-path value with the file part.
FileHandle openAlongPath(std::string_view value, std::string_view file, OpenMode mode) {
    for (std::string_view directory : searchPathDirectories(value.substr(0, SEARCH_VALUE_LIMIT))) {
        std::string path(directory.substr(0, SEARCH_DIRECTORY_LIMIT));
        if (path.back() != '\\' && path.back() != '/')
            path += '\\';
        path += file;
        FileHandle handle = fileDevice().open(path, mode);
        if (handle >= 0)
            return handle;
    }
    return NO_FILE;
}

}  // namespace

std::vector<std::string_view> searchPathDirectories(std::string_view value) {
    std::vector<std::string_view> directories;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= value.size(); ++at) {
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
    FileHandle handle = fileDevice().open(name, mode);
    if (handle >= 0)
        return handle;
    const std::string file = splitDirectory(name).file;
    for (const std::string& variable : searchVariables) {
        std::optional<std::string> value = fileDevice().environment(variable);
        if (!value)
            continue;
        handle = openAlongPath(*value, file, mode);
        if (handle >= 0)
            return handle;
    }
    if (!launchedByHost)
        return fileDevice().open(std::string(FALLBACK_DIRECTORY) + file, mode);
    return NO_FILE;
}

DirectorySplit splitDirectory(std::string_view path) {
    std::size_t last = path.find_last_of("\\:");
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
    if (dot != std::string_view::npos && rest.find('\\', dot) == std::string_view::npos) {
        parts.extension = std::string(rest.substr(dot, 4));
        rest = rest.substr(0, dot);
    }
    if (std::size_t slash = rest.rfind('\\'); slash != std::string_view::npos) {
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
