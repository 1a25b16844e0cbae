/*
 * Turns DOS file names into host paths and matches DOS wildcards. hostPath rewrites separators,
 * drops a drive letter and replaces the data alias with the data directory. resolveCase then walks
 * the path one part at a time, swapping each part that is missing as written for an entry spelled
 * in another case. matchesDosPattern splits pattern and name at their last dot and matches each
 * half apart. chooseDataDirectory takes the first candidate beside the executable that holds any
 * entry, or else the installed directory.
 */
#include "host/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view DATA_ALIAS = "/qp5";

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool exists(const std::string& path) {
    struct stat status;
    // lstat, so a dangling symbolic link still counts as existing and is kept as written.
    return ::lstat(path.c_str(), &status) == 0;
}

// The entry of the directory that spells name in another case; the first in
// byte order when there are several.
std::optional<std::string> findIgnoringCase(const std::string& directory, std::string_view name) {
    DIR* stream = ::opendir(directory.c_str());
    if (stream == nullptr)
        return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(stream)) {
        std::string_view entryName = entry->d_name;
        if (sameIgnoringCase(entryName, name) && (!found || entryName < *found))
            found = std::string(entryName);
    }
    ::closedir(stream);
    return found;
}

std::string resolveCase(const std::string& path) {
    if (path.empty() || exists(path))
        return path;
    // An absolute path is rebuilt from the root; a relative one is searched from ".".
    std::string resolved = path.front() == '/' ? "/" : "";
    bool searching = true;
    std::size_t start = 0;
    // The <= lets the last part, with no slash after it, be taken. Empty parts from doubled or
    // trailing slashes are skipped, so "a//B/" yields the parts "a" and "B".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string_view part(path.data() + start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        if (!resolved.empty() && resolved.back() != '/')
            resolved += '/';
        std::string candidate = resolved + std::string(part);
        if (searching && !exists(candidate)) {
            if (auto found = findIgnoringCase(resolved.empty() ? "." : resolved, part))
                candidate = resolved + *found;
            else
                searching = false;  // nothing below a missing directory exists
        }
        resolved = std::move(candidate);
    }
    // A trailing slash on the input is kept, so a directory name stays marked as one.
    if (path.back() == '/' && resolved.back() != '/')
        resolved += '/';
    return resolved;
}

bool matchesPart(std::string_view pattern, std::string_view name) {
    std::size_t at = 0;
    for (char p : pattern) {
        // A star ends the match for its part whatever follows, so "AB*" matches "ABCDEF" and "AB".
        if (p == '*')
            return true;
        if (p == '?') {
            if (at < name.size())
                ++at;
            continue;
        }
        if (at >= name.size() || lower(p) != lower(name[at]))
            return false;
        ++at;
    }
    // The whole name must be used up: "AB" does not match "ABC".
    return at == name.size();
}

std::pair<std::string_view, std::string_view> baseAndExtension(std::string_view name) {
    // Split at the last dot: "a.b.txt" gives "a.b" and "txt". With no dot the extension is empty,
    // and an empty pattern extension matches only an empty one.
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

bool holdsFiles(const std::string& directory) {
    DIR* stream = ::opendir(directory.c_str());
    if (stream == nullptr)
        return false;
    bool any = false;
    while (const dirent* entry = ::readdir(stream)) {
        std::string_view name = entry->d_name;
        // Any entry other than "." and ".." counts, subdirectories included.
        if (name != "." && name != "..") {
            any = true;
            break;
        }
    }
    ::closedir(stream);
    return any;
}

}  // namespace

std::string hostPath(std::string_view dosName, const std::string& dataDirectory) {
    std::string path(dosName);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // Example: "C:\qp5\x.dat" becomes "/qp5/x.dat" and then dataDirectory + "/x.dat". "/qp5x" is
    // left alone, because the alias must end the path or be followed by "/".
    if (path.size() >= 2 && path[1] == ':' && lower(path[0]) >= 'a' && lower(path[0]) <= 'z')
        path.erase(0, 2);
    const std::size_t alias = DATA_ALIAS.size();
    if (sameIgnoringCase(std::string_view(path).substr(0, alias), DATA_ALIAS) &&
        (path.size() == alias || path[alias] == '/'))
        path = dataDirectory + path.substr(alias);
    return resolveCase(path);
}

bool matchesDosPattern(std::string_view pattern, std::string_view name) {
    auto [patternBase, patternExtension] = baseAndExtension(pattern);
    auto [nameBase, nameExtension] = baseAndExtension(name);
    return matchesPart(patternBase, nameBase) && matchesPart(patternExtension, nameExtension);
}

std::string chooseDataDirectory(const std::string& installedDirectory, const std::string& fromBinary,
                                const std::string& executablePath) {
    std::size_t slash = executablePath.rfind('/');
    // With no slash, and so also when readlink failed and left the path empty, the candidates are
    // looked for under ".".
    const std::string directory = slash == std::string::npos ? "." : executablePath.substr(0, slash);
    for (const std::string& candidate : {directory + "/data", directory + "/" + fromBinary})
        if (holdsFiles(candidate))
            return candidate;
    return installedDirectory;
}

std::string programDataDirectory() {
    char buffer[PATH_MAX];
    // One byte is held back from readlink, and only the length it returned is used, since readlink
    // does not end the string.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string executable = length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
    return chooseDataDirectory(LINKWELL_DATA_DIR, LINKWELL_DATA_FROM_BIN, executable);
}
