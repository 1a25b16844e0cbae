// The classic form: ASCII text, or a document that marks characters with
// bit 7 and uses single control bytes.
#include "records/session_settings.h"
#include "terminal/terminal_emulation.h"
#include "capture/document_forms.h"

namespace {

constexpr std::uint8_t TAB = 0x09;
constexpr std::uint8_t LINE_FEED = 0x0A;
constexpr std::uint8_t FORM_FEED = 0x0C;
constexpr std::uint8_t CARRIAGE_RETURN = 0x0D;
constexpr std::uint8_t NON_BREAK_SPACE = 0x0F;
constexpr std::uint8_t SOFT_PAGE_BREAK = 0x8A;
constexpr std::uint8_t END_OF_TEXT = 0x1A;
constexpr std::uint8_t TAKE_AS_IS = 0x1B;
constexpr std::uint8_t EXTENDED_RECORD = 0x1D;
constexpr std::uint8_t SOFT_HYPHEN = 0x1F;
constexpr int TAB_RECORD = 0x09;

void skipBytes(DocumentReader& reader, int count) {
    for (int i = 0; i < count; ++i)
        if (readDocumentByte(reader) < 0) return;
}

// An extended record: a 16-bit length, a type, then its body. A tab record
// gives a blank and owes the rest of its width.
int extendedRecord(DocumentReader& reader) {
    const int low = readDocumentByte(reader);
    const int high = readDocumentByte(reader);
    const int type = readDocumentByte(reader);
    if (type < 0) return DOCUMENT_END;
    if (type != TAB_RECORD) {
        // The 16-bit length counts the type byte already read, so one less is left of the body.
        skipBytes(reader, (low | high << 8) - 1);
        return DOCUMENT_NOTHING;
    }
    int width = 0;
    // Six bytes are read and only the last is kept as the width; a width of 4 gives the blank now
    // and 3 owed spaces.
    for (int i = 0; i < 6; ++i) width = readDocumentByte(reader);
    skipBytes(reader, 3);
    if (width > 1) reader.pendingSpaces = width - 1;
    return ' ';
}

// A dot-command line is dropped up to and including its CR, which stays.
int dotCommandLine(DocumentReader& reader) {
    for (;;) {
        const int byte = readDocumentByte(reader);
        if (byte < 0) return DOCUMENT_END;
        // The CR is matched with bit 7 cleared, since the classic form may mark it.
        if ((byte & 0x7F) == CARRIAGE_RETURN) return CARRIAGE_RETURN;
    }
}

bool startsLine(std::uint8_t previous) {
    return previous == CARRIAGE_RETURN || previous == LINE_FEED || previous == FORM_FEED;
}

// Keeps what was handed out so that startsLine can tell whether a '.' opens a line.
int handOut(DocumentReader& reader, int result) {
    reader.previous = static_cast<std::uint8_t>(result);
    return result;
}

}  // namespace

int nextClassicChar(DocumentReader& reader) {
    // Spaces owed by a tab or a tab record come first, each taking a column.
    if (reader.pendingSpaces > 0) {
        --reader.pendingSpaces;
        ++reader.column;
        return handOut(reader, ' ');
    }
    int byte = readDocumentByte(reader);
    if (byte < 0) return DOCUMENT_END;
    // Tested before bit 7 is stripped, because stripped it would read as a line feed.
    if (byte == SOFT_PAGE_BREAK) byte = FORM_FEED;
    byte &= 0x7F;

    int result = byte;
    switch (byte) {
    case END_OF_TEXT:
        return DOCUMENT_END;
    // The byte after 0x1B is handed out whole, bit 7 included, and the byte after that is skipped.
    case TAKE_AS_IS: {
        const int taken = readDocumentByte(reader);
        if (taken < 0) return DOCUMENT_END;
        readDocumentByte(reader);
        ++reader.column;
        return handOut(reader, taken);
    }
    case EXTENDED_RECORD:
        result = extendedRecord(reader);
        if (result == DOCUMENT_END) return DOCUMENT_END;
        break;
    case NON_BREAK_SPACE:
        result = ' ';
        break;
    case SOFT_HYPHEN:
        result = '-';
        break;
    case TAB:
        result = ' ';
        // The blank takes one column and the tab owes the rest up to the next multiple of 8: at
        // column 10, 10 & 7 is 2, so 5 spaces follow and the text goes on at column 16.
        reader.pendingSpaces = 7 - (reader.column & 7);
        break;
    case '.':
        // A line-opening '.' drops its line only when the service setting is above 2.
        if (startsLine(reader.previous) && static_cast<int>(settings.service) > 2) {
            result = dotCommandLine(reader);
            if (result == DOCUMENT_END) return DOCUMENT_END;
        }
        break;
    default:
        break;
    }

    // An undisplayable result still goes to previous as 0, so a '.' right after it does not count
    // as opening a line.
    if (!isDisplayable(static_cast<std::uint8_t>(result))) {
        result = DOCUMENT_NOTHING;
    } else if (result == CARRIAGE_RETURN || result == FORM_FEED) {
        // CR and form feed put the column back to 0; a line feed leaves it as it is.
        reader.column = 0;
    } else if (result != LINE_FEED) {
        ++reader.column;
    }
    return handOut(reader, result);
}
