/*
 * Turns the body of a CIS A header packet into a CisAHeader and decides whether to accept it. The
 * name keeps only printable ASCII, upper-cased, and loses any directory or drive before it is
 * capped at HOST_FILE_NAME_SIZE; the work name is made from the result. cisACheckHeader then
 * refuses an unknown direction, an empty name, a cut name, and a download that would collide with
 * its own work name, and it settles the file type along the way.
 */
#include "transfer/cis_a_header.h"

#include "records/ascii_case.h"

namespace {

constexpr std::string_view TRANSFER_ERROR = "\x03" "File transfer error.  Transfer terminated.";
constexpr std::string_view NO_FILE_NAME = "\x03No filename specified for your system";
constexpr std::string_view WORK_EXTENSION = ".$$$";

bool isNameCharacter(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

// Only dots and blanks: nothing a file could be called.
bool namesNothing(std::string_view name) {
    return name.find_first_not_of(". ") == std::string_view::npos;
}

}  // namespace

std::string_view withoutDirectory(std::string_view name) {
    // Backslash, slash and colon all end a directory: "C:\DIR\A.TXT" gives "A.TXT" and "A:B" gives
    // "B".
    const std::size_t last = name.find_last_of("\\/:");
    return last == std::string_view::npos ? name : name.substr(last + 1);
}

CisAHeader cisAHeaderFrom(const PacketReader& reader) {
    CisAHeader header;
    header.sequence = reader.sequence;
    header.direction = reader.direction;
    header.fileType = reader.fileType;
    std::string name;
    for (char c : reader.body) {
        if (isNameCharacter(static_cast<std::uint8_t>(c))) name.push_back(upperAscii(c));
    }
    header.hostFileName = withoutDirectory(name);
    // An overflow reported by the reader also counts as a name that is too long.
    header.nameTooLong = reader.overflow || header.hostFileName.size() > HOST_FILE_NAME_SIZE;
    if (header.nameTooLong) header.hostFileName.resize(HOST_FILE_NAME_SIZE);
    // The part before the first dot plus ".$$$": "REPORT.TXT" gives "REPORT.$$$", and a name with
    // no dot is kept whole.
    header.workFileName = header.hostFileName.substr(0, header.hostFileName.find('.'));
    header.workFileName += WORK_EXTENSION;
    return header;
}

HeaderCheck cisACheckHeader(CisAHeader& header, std::string& message) {
    if (header.direction != 'U' && header.direction != 'D') {
        message = TRANSFER_ERROR;
        return HEADER_REFUSED;
    }
    // Any type other than A is taken as B.
    if (header.fileType != 'A') header.fileType = 'B';
    if (namesNothing(header.hostFileName)) {
        message = NO_FILE_NAME;
        return HEADER_REFUSED;
    }
    // A cut name would be another file; a download into its own work name
    // would be deleted when the work file is renamed.
    if (header.nameTooLong || (header.direction == 'D' && header.hostFileName == header.workFileName)) {
        message = TRANSFER_ERROR;
        return HEADER_REFUSED;
    }
    return HEADER_ACCEPTED;
}
