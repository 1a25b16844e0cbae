/*
 * Reads a file in blocks with room for one pushed-back byte, and passes each character request to
 * the classic or the coded form, chosen by the file's first byte.
 */
#include "capture/document_reader.h"

#include <utility>

#include "capture/document_forms.h"

int readDocumentByte(DocumentReader& reader) {
    if (reader.pushedBack >= 0) return std::exchange(reader.pushedBack, -1);
    if (reader.next == reader.filled) {
        // After one empty or failed read, no further read is tried.
        if (reader.ended) return -1;
        const long got = fileDevice().read(reader.file, reader.buffer.data(), static_cast<long>(reader.buffer.size()));
        if (got <= 0) {
            reader.ended = true;
            return -1;
        }
        reader.next = 0;
        reader.filled = static_cast<std::size_t>(got);
    }
    return reader.buffer[reader.next++];
}

void pushBackDocumentByte(DocumentReader& reader, std::uint8_t byte) {
    reader.pushedBack = byte;
}

void openDocument(DocumentReader& reader, FileHandle file) {
    reader = DocumentReader{};
    reader.file = file;
    const int first = readDocumentByte(reader);
    if (first < 0) return;
    pushBackDocumentByte(reader, static_cast<std::uint8_t>(first));
    // The first byte is pushed back so that the chosen form reads it again.
    if (first == CODE_BRACKET) openCodedDocument(reader);
}

int nextDocumentChar(DocumentReader& reader) {
    return reader.coded ? nextCodedChar(reader) : nextClassicChar(reader);
}
