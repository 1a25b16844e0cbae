// Reading the bytes that follow ESC. The parser does no I/O and touches no
// screen: the caller starts it when ESC arrives, feeds it the following bytes
// one at a time (or tells it the wait for one ran out) and is told when the
// sequence is complete and what it asks for. Its state is a fixed record, so
// a sequence of any length costs no memory.
#pragma once

#include <array>
#include <cstdint>

#include "records/session_settings.h"

constexpr int MAX_PARAMETERS = 16;
constexpr int MAX_PARAMETER_DIGITS = 7;

enum class [[nodiscard]] SequenceStep : std::uint8_t {
    MORE,     // the sequence goes on: feed the next byte
    IGNORED,  // the sequence has ended without effect
    ESCAPE,   // a VT52 command is complete: `command`, and for ESC Y `row` and `column`
    CONTROL,  // an ANSI control sequence is complete: `command` is its final byte
};

struct EscapeParser {
    enum Phase : std::uint8_t {
        COMMAND,               // the byte after ESC
        VT52_ROW,              // ESC Y: the row byte
        VT52_COLUMN,           // ESC Y: the column byte
        PARAMETERS,            // ESC [: parameter bytes, then intermediates or the final byte
        INTERMEDIATES,         // ESC [ ...: intermediate bytes up to the final byte
        ESCAPE_INTERMEDIATES,  // ESC and an intermediate byte: more of them up to the final byte
        CONTROL_STRING,        // OSC, DCS, SOS, PM or APC: up to the string terminator
        STRING_ESCAPE,         // ESC inside a control string: ST when a backslash follows
    };
    EmulationFamily family = EmulationFamily::NONE;
    Phase phase = COMMAND;
    std::uint8_t command = 0;
    // ESC Y: the address bytes with bit 7 cleared (32 is the first row or column).
    std::uint8_t row = 0;
    std::uint8_t column = 0;
    // ESC [: parameters 1 and 2 start as 1, the others as 0; given marks those
    // that had digits. A value too large for 16 bits stays at 32767.
    std::array<std::int16_t, MAX_PARAMETERS> parameters{};
    std::uint16_t given = 0;  // bit i: parameter i had digits
    // bit i: parameter i followed ':', a sub-parameter of the one before
    // (ITU T.416 colours: 38:5:n, 38:2::r:g:b)
    std::uint16_t subParameters = 0;
    std::uint8_t count = 1;   // parameters read, the current one included
    std::uint8_t digits = 0;  // digits of the current parameter so far
    // The sequence is one this terminal does not act on (private or
    // intermediate bytes, too many digits or parameters, sub-parameters in
    // any function but SGR): it is read to its end and dropped.
    bool dropped = false;
    bool belEnds = false;  // an OSC string: BEL ends it as ST does
};

// Starts a sequence of the given family (VIDTEX or VT100); ESC has been read.
void startSequence(EscapeParser& parser, EmulationFamily family);

// Takes the next byte of the sequence as received. Bit 7 is cleared in the
// bytes of an escape or control sequence; a control string's bytes are taken
// as they come, so that its text cannot end it.
SequenceStep parseByte(EscapeParser& parser, std::uint8_t byte);

// The wait for the next byte ran out: the sequence ends without effect.
SequenceStep parseTimeout(EscapeParser& parser);
