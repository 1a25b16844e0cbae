/*
 * Checks a DOS file name and builds its normalised form in one pass; the name is refused only for
 * its length, a wildcard or an empty result.
 */
#include "files/file_name.h"

#include "records/ascii_case.h"

namespace {

constexpr std::size_t MAX_FILE_NAME_LENGTH = 64;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool isValidFileName(std::string_view name, std::string& normalised) {
    normalised.clear();
    if (name.empty() || name.size() > MAX_FILE_NAME_LENGTH) return false;

    for (char raw : name) {
        auto byte = static_cast<unsigned char>(raw);
        if (byte > 0x7F) continue;
        char c = upperAscii(static_cast<char>(byte));
        if (c == '*' || c == '?') {
            normalised.clear();
            return false;
        }
        if (c == '\n') break;
        // Example: "  a.txt b" gives "A.TXT". Leading blanks are skipped and the first blank after
        // the name ends the scan, so a "*" after that blank is never seen.
        if (isBlank(c)) {
            if (normalised.empty()) continue;
            break;
        }
        normalised.push_back(c);
    }
    return !normalised.empty();
}
