// The coded form: text with the word processor's codes in 0x7F brackets,
// laid out with its margins, tab stops, indents and centred lines.
#include <algorithm>

#include "console/screen.h"
#include "capture/document_forms.h"

namespace {

constexpr std::uint8_t TAB = 0x09;
constexpr std::uint8_t LINE_FEED = 0x0A;
constexpr std::uint8_t FORM_FEED = 0x0C;
constexpr std::uint8_t CARRIAGE_RETURN = 0x0D;
constexpr int HEADER_END = 'v';
constexpr int FIRST_TAB_STOP = 5;
constexpr int DEFAULT_TAB_STOPS = 21;
constexpr int LAYOUT_TAB_ENTRIES = 30;
constexpr int LAYOUT_LIST_END = 0xFF;

enum Code : int {
    END_OF_DOCUMENT = 0x01,
    THREE_PARAMETERS = 0x02,
    LINE_BREAK = 0x03,
    CENTRE = 0x13,
    INDENT = 0x14,
    INDENT_TOO = 0x15,
    OUTDENT = 0x16,
    END_INDENTING = 0x17,
    HYPHEN = 0x1E,
    HYPHEN_TOO = 0x1F,
    HANGING_INDENT = 0x28,
    PAGE_BREAK = 0x48,
    LAYOUT = 0x5B,
};

bool isRegionCode(int code) {
    return code == 0x1A || (code >= 0x40 && code <= 0x46) || (code >= 0x6B && code <= 0x72);
}

// What a code gives: nothing, a character, or the end of the document.
constexpr int NO_OUTPUT = 0;

// Reads up to and including the next bracket; false at the end of the file.
bool skipPastBracket(DocumentReader& reader) {
    for (;;) {
        const int byte = readDocumentByte(reader);
        if (byte < 0) return false;
        if (byte == CODE_BRACKET) return true;
    }
}

int spacesToNextStop(const DocumentReader& reader) {
    for (std::uint8_t stop : reader.tabStops) {
        if (stop == 0) break;
        if (stop > reader.column) return stop - reader.column;
    }
    return 0;
}

// A tab stop is taken as an indent only inside the screen.
bool usableIndent(int stop) {
    return stop != 0 && stop < SCREEN_COLUMNS;
}

void advanceIndents(DocumentReader& reader, bool hangingOnly) {
    const int hangingStop = reader.tabStops[static_cast<std::size_t>(reader.hangingLevel)];
    if (usableIndent(hangingStop)) {
        reader.hangingIndent = hangingStop;
        ++reader.hangingLevel;
    }
    if (hangingOnly) return;
    const int stop = reader.tabStops[static_cast<std::size_t>(reader.indentLevel)];
    if (usableIndent(stop)) {
        reader.indent = stop;
        ++reader.indentLevel;
    }
}

// At the start of a line a change of indent takes effect at once: a CR, then
// the new indent in spaces.
int restartLine(DocumentReader& reader, int spaces) {
    if (!reader.atLineStart) return NO_OUTPUT;
    reader.pendingSpaces = spaces;
    reader.column = 0;
    return CARRIAGE_RETURN;
}

int outdent(DocumentReader& reader) {
    if (reader.indentLevel == 0) return NO_OUTPUT;
    --reader.indentLevel;
    reader.indent = reader.indentLevel == 0 ? reader.leftMargin
                                            : reader.tabStops[static_cast<std::size_t>(reader.indentLevel - 1)];
    return restartLine(reader, reader.indent);
}

int endIndenting(DocumentReader& reader) {
    reader.indentLevel = 0;
    reader.hangingLevel = 0;
    reader.hangingIndent = reader.indent = reader.leftMargin;
    reader.hanging = false;
    return restartLine(reader, reader.leftMargin);
}

// Everything up to the code that closes the region, text and other codes alike.
bool skipRegion(DocumentReader& reader, int code) {
    for (;;) {
        if (!skipPastBracket(reader) || !skipPastBracket(reader)) return false;
        const int next = readDocumentByte(reader);
        if (next < 0) return false;
        if (next == code) return skipPastBracket(reader);
    }
}

// The text up to the next line feed, which is left to be read again. A run
// of blanks at its end counts only with its first blank.
void centreLine(DocumentReader& reader) {
    readDocumentByte(reader);  // the code's closing bracket
    reader.centredLength = 0;
    for (;;) {
        const int byte = readDocumentByte(reader);
        if (byte < 0) break;
        if (byte == LINE_FEED) {
            pushBackDocumentByte(reader, LINE_FEED);
            break;
        }
        if (byte == CODE_BRACKET) {
            if (!skipPastBracket(reader)) break;
            continue;
        }
        // A longer line keeps its first 80 bytes.
        if (reader.centredLength < reader.centredLine.size())
            reader.centredLine[reader.centredLength++] = static_cast<std::uint8_t>(byte);
    }
    std::size_t length = reader.centredLength;
    while (length > 1 && reader.centredLine[length - 1] == ' ' && reader.centredLine[length - 2] == ' ') --length;
    const int width = reader.rightMargin - reader.leftMargin - static_cast<int>(length) + 1;
    reader.pendingSpaces = width / 2 + reader.leftMargin;
    reader.centredIndex = 0;
    reader.centring = true;
}

void readLayout(DocumentReader& reader) {
    reader.tabStops.fill(0);
    for (int i = 0; i < 2 + 30 * 2 + 2; ++i) readDocumentByte(reader);
    reader.leftMargin = reader.indent = readDocumentByte(reader) - 1;
    reader.rightMargin = readDocumentByte(reader) - 1;
    std::size_t place = 0;
    for (int entry = 0; entry < LAYOUT_TAB_ENTRIES; ++entry) {
        const int kind = readDocumentByte(reader);
        if (kind < 0 || kind == LAYOUT_LIST_END) break;
        const int position = readDocumentByte(reader) - 1;
        if (position > reader.leftMargin)
            reader.tabStops[place++] = (kind == 1 || kind == 2) ? static_cast<std::uint8_t>(position) : 0;
    }
    readDocumentByte(reader);
    readDocumentByte(reader);
    reader.column = 0;
    reader.pendingSpaces = reader.indent;
}

// Carries out the code after a bracket. Answers the code's output, or
// DOCUMENT_END; `closed` tells whether the code's own closing bracket has
// been read already.
int runCode(DocumentReader& reader, int code, bool& closed) {
    closed = false;
    switch (code) {
    case END_OF_DOCUMENT:
        return DOCUMENT_END;
    case THREE_PARAMETERS:
        for (int i = 0; i < 3; ++i) readDocumentByte(reader);
        return NO_OUTPUT;
    case LINE_BREAK:
        reader.breakPending = true;
        return CARRIAGE_RETURN;
    case CENTRE:
        centreLine(reader);
        closed = true;
        return CARRIAGE_RETURN;
    case INDENT:
    case INDENT_TOO:
        advanceIndents(reader, false);
        if (reader.atLineStart) reader.pendingSpaces = spacesToNextStop(reader);
        return NO_OUTPUT;
    case OUTDENT:
        return outdent(reader);
    case END_INDENTING:
        return endIndenting(reader);
    case HYPHEN:
    case HYPHEN_TOO:
        return '-';
    case HANGING_INDENT:
        reader.hanging = true;
        advanceIndents(reader, true);
        return NO_OUTPUT;
    case PAGE_BREAK:
        return FORM_FEED;
    case LAYOUT:
        readLayout(reader);
        return CARRIAGE_RETURN;
    default:
        if (!isRegionCode(code)) return NO_OUTPUT;
        closed = true;
        return skipRegion(reader, code) ? NO_OUTPUT : DOCUMENT_END;
    }
}

// The LF that follows a line break's or a line feed's CR.
int startLine(DocumentReader& reader, int indent) {
    reader.column = 0;
    reader.pendingSpaces = indent;
    reader.atLineStart = true;
    return LINE_FEED;
}

}  // namespace

void openCodedDocument(DocumentReader& reader) {
    reader.coded = true;
    for (int i = 0; i < DEFAULT_TAB_STOPS; ++i) reader.tabStops[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(FIRST_TAB_STOP * (i + 1));
    // The text starts after the first "v" that is followed directly by a bracket.
    for (;;) {
        const int byte = readDocumentByte(reader);
        if (byte < 0) return;
        if (byte != HEADER_END) continue;
        const int after = readDocumentByte(reader);
        if (after < 0 || after == CODE_BRACKET) return;
        pushBackDocumentByte(reader, static_cast<std::uint8_t>(after));
    }
}

int nextCodedChar(DocumentReader& reader) {
    for (;;) {
        if (reader.pendingSpaces > 0) {
            --reader.pendingSpaces;
            ++reader.column;
            return ' ';
        }
        if (reader.centring) {
            if (reader.centredIndex < reader.centredLength) {
                ++reader.column;
                const std::uint8_t byte = reader.centredLine[reader.centredIndex++];
                if (reader.centredIndex == reader.centredLength) reader.centring = false;
                return byte;
            }
            reader.centring = false;
        }
        if (reader.breakPending) {
            reader.breakPending = false;
            return startLine(reader, reader.hanging ? reader.hangingIndent : reader.indent);
        }
        if (reader.lineFeedPending) {
            reader.lineFeedPending = false;
            return startLine(reader, reader.indent);
        }

        const int byte = readDocumentByte(reader);
        if (byte < 0) return DOCUMENT_END;
        if (byte != CODE_BRACKET) {
            reader.atLineStart = false;
            if (byte >= ' ') {
                ++reader.column;
                return byte;
            }
            if (byte == TAB) reader.pendingSpaces = spacesToNextStop(reader);
            if (byte == LINE_FEED) {
                reader.lineFeedPending = true;
                return CARRIAGE_RETURN;
            }
            continue;
        }

        const int code = readDocumentByte(reader);
        if (code < 0) return DOCUMENT_END;
        bool closed = false;
        const int output = runCode(reader, code, closed);
        if (output == DOCUMENT_END) return DOCUMENT_END;
        if (!closed) skipPastBracket(reader);
        if (output == NO_OUTPUT) continue;
        if (output == '-') ++reader.column;
        return output;
    }
}
