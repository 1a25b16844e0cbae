/*
 * Splits control-file bytes into statements with a five-phase state machine kept in
 * StatementScanner, one byte per scanByte call. A line that starts with a letter gives a keyword
 * token, upper-cased with bit 7 cleared. Blanks then separate the token from its value, which runs
 * to the line end or to a "{" that begins a comment. A line that starts with anything else is
 * skipped whole. deliver copies the token, its keyword and the value into the caller's Statement
 * and empties the buffers, and scanEnd delivers a statement the bytes left open.
 */
#include "script/statement_scanner.h"

#include "records/ascii_case.h"

namespace {

bool isBlank(std::uint8_t c) {
    // Space, tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isLetter(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Bit 7 cleared, then upper case.
char upperForm(std::uint8_t byte) {
    return upperAscii(static_cast<char>(byte & 0x7F));
}

void keep(std::string& text, char c) {
    // Characters past STATEMENT_TEXT_SIZE are dropped, so a long keyword or value is cut rather
    // than refused.
    if (text.size() < STATEMENT_TEXT_SIZE) text.push_back(c);
}

void deliver(StatementScanner& scanner, Statement& statement) {
    std::string& raw = scanner.raw;
    while (!raw.empty() && isBlank(static_cast<std::uint8_t>(upperForm(raw.back())))) raw.pop_back();
    std::string upper(raw.size(), '\0');
    for (std::size_t i = 0; i < raw.size(); ++i) upper[i] = upperForm(raw[i]);

    statement.token = scanner.token;
    statement.keyword = lookUpKeyword(scanner.token);
    statement.upper = upper;
    statement.raw = raw;
    scanner.token.clear();
    scanner.raw.clear();
}

}  // namespace

void resetScanner(StatementScanner& scanner) {
    scanner.phase = StatementScanner::BETWEEN;
    scanner.token.clear();
    scanner.raw.clear();
}

bool scanByte(StatementScanner& scanner, std::uint8_t byte, Statement& statement) {
    // Classification ignores bit 7, so 0xC1 starts a keyword as 'A'.
    const std::uint8_t c = byte & 0x7F;
    switch (scanner.phase) {
    case StatementScanner::BETWEEN:
        if (isBlank(c)) return false;
        // A line such as "; note" or "10 x" is discarded up to its line end.
        if (!isLetter(c)) {
            scanner.phase = StatementScanner::COMMENT;
            return false;
        }
        scanner.phase = StatementScanner::TOKEN;
        keep(scanner.token, upperForm(byte));
        return false;

    case StatementScanner::COMMENT:
        if (c == '\n') scanner.phase = StatementScanner::BETWEEN;
        return false;

    case StatementScanner::TOKEN:
        // "BAUD{x" ends the token at the brace and gives the token BAUD.
        if (!isBlank(c) && c != '{') {
            keep(scanner.token, upperForm(byte));
            return false;
        }
        scanner.phase = StatementScanner::VALUE_START;
        // A line end or brace ending the keyword belongs to the value.
        if (c == '\n' || c == '{') return scanByte(scanner, byte, statement);
        return false;

    case StatementScanner::VALUE_START:
        // The full byte is tested and line feed is left out, so a line end reaches VALUE and ends
        // the statement.
        if (byte == ' ' || byte == '\t' || byte == '\v' || byte == '\f' || byte == '\r') return false;
        scanner.phase = StatementScanner::VALUE;
        [[fallthrough]];

    case StatementScanner::VALUE:
        if (byte == '\n') {
            deliver(scanner, statement);
            scanner.phase = StatementScanner::BETWEEN;
            return true;
        }
        if (byte == '{') {
            // The brace and the rest of its line are read as a comment.
            deliver(scanner, statement);
            scanner.phase = StatementScanner::COMMENT;
            return true;
        }
        // Value bytes are kept as read, bit 7 included.
        keep(scanner.raw, static_cast<char>(byte));
        return false;
    }
    return false;
}

bool scanEnd(StatementScanner& scanner, Statement& statement) {
    // "CLS" at the very end is still in TOKEN and is dropped, while "CLS " is delivered.
    const bool complete = scanner.phase == StatementScanner::VALUE_START ||
                          scanner.phase == StatementScanner::VALUE;
    if (complete) deliver(scanner, statement);
    resetScanner(scanner);
    return complete;
}
