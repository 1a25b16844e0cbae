// Splitting control-file bytes into statements. The scanner does no I/O: the
// caller feeds it the bytes of one file in order and is told when a statement
// is complete, so it works the same on a file, a buffer or a test string.
#pragma once

#include <cstdint>
#include <string>

#include "script/statement.h"

struct StatementScanner {
    enum Phase : std::uint8_t {
        BETWEEN,     // skipping blanks before a keyword
        COMMENT,     // discarding up to the end of the line
        TOKEN,       // reading the keyword
        VALUE_START, // skipping blanks before the value
        VALUE,       // reading the value
    };
    Phase phase = BETWEEN;
    std::string token;  // both cut to STATEMENT_TEXT_SIZE
    std::string raw;
};

void resetScanner(StatementScanner& scanner);

// Takes the next byte; true when it completed a statement, which is then
// delivered in `statement`.
bool scanByte(StatementScanner& scanner, std::uint8_t byte, Statement& statement);

// The bytes have ended. True when a keyword had been read in full, so that its
// statement (with whatever value was read) is delivered; a keyword cut off by
// the end is dropped. The scanner is ready for new bytes afterwards.
bool scanEnd(StatementScanner& scanner, Statement& statement);
