#include "terminal/escape_parser.h"

namespace {

constexpr std::uint8_t BEL = 0x07;
constexpr std::uint8_t CAN = 0x18;
constexpr std::uint8_t SUB = 0x1A;
constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t VT52_ADDRESS = 'Y';
constexpr std::uint8_t VT52_CLEAR = 'j';
constexpr std::uint8_t CONTROL_SEQUENCE_INTRODUCER = '[';
constexpr std::uint8_t STRING_TERMINATOR_FINAL = '\\';
constexpr std::uint8_t PARAMETER_SEPARATOR = ';';
constexpr std::uint8_t SUB_PARAMETER_SEPARATOR = ':';
constexpr std::uint8_t SELECT_GRAPHIC_RENDITION = 'm';
constexpr int PARAMETER_LIMIT = 32767;

// Byte classes of ECMA-48 5.4 (control sequences) and 5.3 (escape sequences).
bool isIntermediate(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x2F;
}

bool isParameterByte(std::uint8_t byte) {
    return byte >= 0x30 && byte <= 0x3F;
}

bool isFinal(std::uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// The escape sequences that open a control string (ECMA-48 8.3.27 DCS,
// 8.3.89 OSC, 8.3.128 SOS, 8.3.94 PM, 8.3.2 APC).
bool opensControlString(std::uint8_t byte) {
    return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
}

// A byte outside the sequence's syntax: ESC starts a new sequence wherever
// it comes; any other (CAN and SUB, which cancel a sequence, other controls,
// DEL) ends the sequence without effect.
SequenceStep outsideSyntax(EscapeParser& parser, std::uint8_t byte) {
    if (byte == ESC) {
        startSequence(parser, parser.family);
        return SequenceStep::MORE;
    }
    return SequenceStep::IGNORED;
}

SequenceStep parseVt52Command(EscapeParser& parser, std::uint8_t byte) {
    // 0xFF is taken as the clear-screen command.
    if (byte == 0xFF) byte = VT52_CLEAR;
    byte &= 0x7F;
    if (byte == VT52_ADDRESS) {
        parser.phase = EscapeParser::VT52_ROW;
        return SequenceStep::MORE;
    }
    parser.command = byte;
    return SequenceStep::ESCAPE;
}

// ESC [ opens a control sequence, five bytes open a control string, an
// intermediate byte an escape sequence of more bytes; any other byte is a
// whole sequence of its own, none of which this terminal acts on.
SequenceStep parseAnsiCommand(EscapeParser& parser, std::uint8_t byte) {
    byte &= 0x7F;
    if (byte == CONTROL_SEQUENCE_INTRODUCER) {
        parser.phase = EscapeParser::PARAMETERS;
    } else if (opensControlString(byte)) {
        parser.phase = EscapeParser::CONTROL_STRING;
        parser.belEnds = byte == ']';
    } else if (isIntermediate(byte)) {
        parser.phase = EscapeParser::ESCAPE_INTERMEDIATES;
    } else if (byte == ESC) {
        return outsideSyntax(parser, byte);
    } else {
        return SequenceStep::IGNORED;
    }
    return SequenceStep::MORE;
}

void addDigit(EscapeParser& parser, std::uint8_t digit) {
    if (parser.digits == MAX_PARAMETER_DIGITS) {
        parser.dropped = true;
        return;
    }
    const int current = parser.count - 1;
    const int sofar = parser.digits == 0 ? 0 : parser.parameters[current];
    const int value = sofar * 10 + (digit - '0');
    parser.parameters[current] = static_cast<std::int16_t>(value > PARAMETER_LIMIT ? PARAMETER_LIMIT : value);
    parser.given = static_cast<std::uint16_t>(parser.given | (1u << current));
    ++parser.digits;
}

void nextParameter(EscapeParser& parser) {
    if (parser.count == MAX_PARAMETERS) {
        parser.dropped = true;
        return;
    }
    ++parser.count;
    parser.digits = 0;
}

void nextSubParameter(EscapeParser& parser) {
    nextParameter(parser);
    if (parser.dropped) return;
    parser.subParameters = static_cast<std::uint16_t>(parser.subParameters | (1u << (parser.count - 1)));
}

// Only SGR reads sub-parameters.
SequenceStep finish(EscapeParser& parser, std::uint8_t final) {
    if (parser.dropped || (parser.subParameters != 0 && final != SELECT_GRAPHIC_RENDITION))
        return SequenceStep::IGNORED;
    parser.command = final;
    return SequenceStep::CONTROL;
}

// Digits, ';' and ':' make the parameters this terminal reads; the other
// parameter bytes (the private markers '<', '=', '>', '?') and intermediate
// bytes make a sequence it does not act on.
SequenceStep parseParameters(EscapeParser& parser, std::uint8_t byte) {
    byte &= 0x7F;
    if (byte >= '0' && byte <= '9') {
        addDigit(parser, byte);
    } else if (byte == PARAMETER_SEPARATOR) {
        nextParameter(parser);
    } else if (byte == SUB_PARAMETER_SEPARATOR) {
        nextSubParameter(parser);
    } else if (isParameterByte(byte)) {
        parser.dropped = true;
    } else if (isIntermediate(byte)) {
        parser.dropped = true;
        parser.phase = EscapeParser::INTERMEDIATES;
    } else if (isFinal(byte)) {
        return finish(parser, byte);
    } else {
        return outsideSyntax(parser, byte);
    }
    return SequenceStep::MORE;
}

// A parameter byte after an intermediate one is out of order; the sequence
// still ends at its final byte.
SequenceStep parseIntermediates(EscapeParser& parser, std::uint8_t byte) {
    byte &= 0x7F;
    if (isIntermediate(byte) || isParameterByte(byte)) return SequenceStep::MORE;
    if (isFinal(byte)) return SequenceStep::IGNORED;
    return outsideSyntax(parser, byte);
}

SequenceStep parseEscapeIntermediates(EscapeParser& parser, std::uint8_t byte) {
    byte &= 0x7F;
    if (isIntermediate(byte)) return SequenceStep::MORE;
    if (isParameterByte(byte) || isFinal(byte)) return SequenceStep::IGNORED;
    return outsideSyntax(parser, byte);
}

// The string's text is skipped, never kept.
SequenceStep parseControlString(EscapeParser& parser, std::uint8_t byte) {
    if (byte == ESC) {
        parser.phase = EscapeParser::STRING_ESCAPE;
        return SequenceStep::MORE;
    }
    if ((byte == BEL && parser.belEnds) || byte == CAN || byte == SUB) return SequenceStep::IGNORED;
    return SequenceStep::MORE;
}

// ESC \ is ST (ECMA-48 8.3.143). An ESC that is not ST ends the string and
// starts a sequence of its own, whose first byte this is.
SequenceStep parseStringEscape(EscapeParser& parser, std::uint8_t byte) {
    if ((byte & 0x7F) == STRING_TERMINATOR_FINAL) return SequenceStep::IGNORED;
    startSequence(parser, parser.family);
    return parseAnsiCommand(parser, byte);
}

}  // namespace

void startSequence(EscapeParser& parser, EmulationFamily family) {
    parser = EscapeParser{};
    parser.family = family;
    parser.parameters[0] = 1;
    parser.parameters[1] = 1;
}

SequenceStep parseByte(EscapeParser& parser, std::uint8_t byte) {
    switch (parser.phase) {
    case EscapeParser::COMMAND:
        if (parser.family == EmulationFamily::VIDTEX) return parseVt52Command(parser, byte);
        return parseAnsiCommand(parser, byte);
    case EscapeParser::VT52_ROW:
        parser.row = static_cast<std::uint8_t>(byte & 0x7F);
        parser.phase = EscapeParser::VT52_COLUMN;
        return SequenceStep::MORE;
    case EscapeParser::VT52_COLUMN:
        parser.column = static_cast<std::uint8_t>(byte & 0x7F);
        parser.command = VT52_ADDRESS;
        return SequenceStep::ESCAPE;
    case EscapeParser::PARAMETERS:
        return parseParameters(parser, byte);
    case EscapeParser::INTERMEDIATES:
        return parseIntermediates(parser, byte);
    case EscapeParser::ESCAPE_INTERMEDIATES:
        return parseEscapeIntermediates(parser, byte);
    case EscapeParser::CONTROL_STRING:
        return parseControlString(parser, byte);
    case EscapeParser::STRING_ESCAPE:
        return parseStringEscape(parser, byte);
    }
    return SequenceStep::IGNORED;
}

SequenceStep parseTimeout(EscapeParser&) {
    return SequenceStep::IGNORED;
}
