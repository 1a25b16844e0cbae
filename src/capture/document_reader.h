// Reading a file as plain text, one character at a time: ASCII text, or a
// Quillpen document in either of its forms (the classic form marks
// characters with bit 7 and uses single control bytes; the coded form, whose
// first byte is 0x7F, brackets its codes in 0x7F bytes). The word
// processor's codes become ordinary characters: soft hyphens, non-break
// spaces, tabs, page breaks, indents and centred lines; dot-command lines are
// dropped when the text goes to an interactive service.
//
// A reader reads one document at a time; each user of documents (the text
// sender, the file display) has a reader of its own, so that one can read
// while the other is paused in the middle of its document:
//     openDocument(reader, file);
//     for (int c; (c = nextDocumentChar(reader)) != DOCUMENT_END;)
//         if (c != DOCUMENT_NOTHING) ... use the byte c ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "files/file_device.h"

constexpr int DOCUMENT_END = -1;
constexpr int DOCUMENT_NOTHING = 0;  // nothing this time; ask again

constexpr std::size_t DOCUMENT_BUFFER_SIZE = 4096;
constexpr std::size_t CENTRED_LINE_SIZE = 80;
constexpr std::size_t TAB_STOP_COUNT = 31;

struct DocumentReader {
    // The file, read a block at a time, with room to push one byte back.
    FileHandle file = NO_FILE;
    std::array<std::uint8_t, DOCUMENT_BUFFER_SIZE> buffer{};
    std::size_t next = 0;
    std::size_t filled = 0;
    int pushedBack = -1;
    bool ended = false;

    bool coded = false;
    int pendingSpaces = 0;
    int column = 0;

    // Classic form: the last result handed out.
    std::uint8_t previous = '\r';

    // Coded form.
    bool atLineStart = true;
    bool breakPending = false;     // a line-break code gave its CR; its LF follows
    bool lineFeedPending = false;  // a line feed gave its CR; its LF follows
    std::array<std::uint8_t, CENTRED_LINE_SIZE> centredLine{};
    std::size_t centredLength = 0;
    std::size_t centredIndex = 0;
    bool centring = false;
    int leftMargin = 0;
    int rightMargin = 64;
    int indent = 0;
    int hangingIndent = 0;
    bool hanging = false;
    int indentLevel = 0;
    int hangingLevel = 0;
    std::array<std::uint8_t, TAB_STOP_COUNT + 1> tabStops{};  // ended by a 0 entry
};

// Starts the reader on an open file: finds its form and, for a coded
// document, skips its header. Nothing carries over from the document the
// reader read before.
void openDocument(DocumentReader& reader, FileHandle file);
// The next plain-text byte (1..255), DOCUMENT_NOTHING or DOCUMENT_END. A read
// error counts as the end of the file.
int nextDocumentChar(DocumentReader& reader);
