#include "capture/document_reader.h"

#include <utility>

#include "capture/document_forms.h"

DocumentReader documentReader;

int readDocumentByte(DocumentReader& reader) {
    if (reader.pushedBack >= 0) return std::exchange(reader.pushedBack, -1);
    if (reader.next == reader.filled) {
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

void openDocument(FileHandle file) {
    documentReader = DocumentReader{};
    documentReader.file = file;
    const int first = readDocumentByte(documentReader);
    if (first < 0) return;
    pushBackDocumentByte(documentReader, static_cast<std::uint8_t>(first));
    if (first == CODE_BRACKET) openCodedDocument(documentReader);
}

int nextDocumentChar() {
    return documentReader.coded ? nextCodedChar(documentReader) : nextClassicChar(documentReader);
}
