#include "terminal/escape_parser.h"

namespace {

constexpr std::uint8_t VT52_ADDRESS = 'Y';
constexpr std::uint8_t VT52_CLEAR = 'j';
constexpr std::uint8_t CONTROL_SEQUENCE_INTRODUCER = '[';
constexpr std::uint8_t PARAMETER_SEPARATOR = ';';
constexpr int PARAMETER_LIMIT = 32767;

SequenceStep parseCommand(EscapeParser& parser, std::uint8_t byte) {
    if (parser.family == EmulationFamily::VIDTEX) {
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
    if ((byte & 0x7F) != CONTROL_SEQUENCE_INTRODUCER) return SequenceStep::IGNORED;
    parser.phase = EscapeParser::PARAMETERS;
    return SequenceStep::MORE;
}

// Digits, ';' between parameters, and the final byte: anything else, so that
// intermediate and private bytes end the sequence early.
SequenceStep parseParameters(EscapeParser& parser, std::uint8_t byte) {
    byte &= 0x7F;
    const int current = parser.count - 1;
    if (byte >= '0' && byte <= '9') {
        if (parser.digits == MAX_PARAMETER_DIGITS) return SequenceStep::IGNORED;
        const int sofar = parser.digits == 0 ? 0 : parser.parameters[current];
        const int value = sofar * 10 + (byte - '0');
        parser.parameters[current] = static_cast<std::int16_t>(value > PARAMETER_LIMIT ? PARAMETER_LIMIT : value);
        parser.given = static_cast<std::uint16_t>(parser.given | (1u << current));
        ++parser.digits;
        return SequenceStep::MORE;
    }
    if (byte == PARAMETER_SEPARATOR) {
        if (parser.count == MAX_PARAMETERS) return SequenceStep::IGNORED;
        ++parser.count;
        parser.digits = 0;
        return SequenceStep::MORE;
    }
    parser.command = byte;
    return SequenceStep::CONTROL;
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
        return parseCommand(parser, byte);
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
    }
    return SequenceStep::IGNORED;
}

SequenceStep parseTimeout(EscapeParser&) {
    return SequenceStep::IGNORED;
}
