// Inside the document reader: the buffered file and the two forms.
#pragma once

#include <cstdint>

#include "capture/document_reader.h"

constexpr std::uint8_t CODE_BRACKET = 0x7F;

// The next byte of the file, or -1 at its end.
int readDocumentByte(DocumentReader& reader);
void pushBackDocumentByte(DocumentReader& reader, std::uint8_t byte);

int nextClassicChar(DocumentReader& reader);
void openCodedDocument(DocumentReader& reader);
int nextCodedChar(DocumentReader& reader);
