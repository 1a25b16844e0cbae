// The escape-sequence parser on its own: bytes in, steps out, no screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/escape_parser.h"

namespace {

// One sequence, given as the bytes after ESC, and the step expected on its last byte; command is
// checked only when that step is not IGNORED, and parameters and given only for CONTROL.
struct ParseCase {
    const char* name;
    EmulationFamily family;
    std::string bytes;  // after ESC; every byte but the last must ask for more
    SequenceStep step;
    std::uint8_t command;
    std::vector<std::int16_t> parameters;  // the first count parameters
    // Bit i is set when parameter i was written out: "[;5H" gives 0b10, and "[2;;m" gives 0b1 with
    // a count of 3, the empty second parameter keeping its starting 1 and the third its starting
    // 0.
    std::uint16_t given;
};

TEST(EscapeParser, EndsEachSequenceOnItsLastByte) {
    // Local labels for the two families the cases use.
    const auto ANSI = EmulationFamily::VT100;
    const auto VT52 = EmulationFamily::VIDTEX;
    // "[1234567A" has seven digits and saturates at 32767, the largest int16_t, while an eighth
    // digit gets the whole sequence dropped as IGNORED rather than clamped.
    const ParseCase cases[] = {
        {"three parameters", ANSI, "[1;33;44m", SequenceStep::CONTROL, 'm', {1, 33, 44}, 0b111},
        {"no parameters keep their starting values", ANSI, "[H", SequenceStep::CONTROL, 'H', {1}, 0},
        {"an empty first parameter", ANSI, "[;5H", SequenceStep::CONTROL, 'H', {1, 5}, 0b10},
        {"a third parameter starts at 0", ANSI, "[2;;m", SequenceStep::CONTROL, 'm', {2, 1, 0}, 0b1},
        {"bit 7 is cleared", ANSI, "\xDB\xB7\xC1", SequenceStep::CONTROL, 'A', {7}, 0b1},
        {"a private marker: read to the final byte, dropped", ANSI, "[?2004h", SequenceStep::IGNORED, 0, {}, 0},
        {"a private marker after digits", ANSI, "[1>c", SequenceStep::IGNORED, 0, {}, 0},
        {"an intermediate byte", ANSI, "[2 q", SequenceStep::IGNORED, 0, {}, 0},
        {"sub-parameters of SGR are parameters too", ANSI, "[1;38:2::9:8:7m", SequenceStep::CONTROL, 'm',
         {1, 38, 2, 0, 9, 8, 7}, 0b1110111},
        {"sub-parameters of any other function: read to the final byte, dropped", ANSI, "[5:1;3H",
         SequenceStep::IGNORED, 0, {}, 0},
        {"a parameter byte after an intermediate", ANSI, "[1$2p", SequenceStep::IGNORED, 0, {}, 0},
        {"too large saturates", ANSI, "[1234567A", SequenceStep::CONTROL, 'A', {32767}, 0b1},
        {"an eighth digit: read to the final byte, dropped", ANSI, "[12345678H", SequenceStep::IGNORED, 0, {}, 0},
        {"a seventeenth parameter: read to the final byte, dropped", ANSI,
         "[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17H", SequenceStep::IGNORED, 0, {}, 0},
        {"a control byte ends a sequence", ANSI, "[5\r", SequenceStep::IGNORED, 0, {}, 0},
        {"CAN cancels a sequence", ANSI, "[5\x18", SequenceStep::IGNORED, 0, {}, 0},
        {"ESC starts a new sequence", ANSI, "[5;\x1b[7A", SequenceStep::CONTROL, 'A', {7}, 0b1},
        {"no bracket", ANSI, "x", SequenceStep::IGNORED, 0, {}, 0},
        {"an escape with intermediate bytes", ANSI, "(B", SequenceStep::IGNORED, 0, {}, 0},
        {"an escape with two intermediate bytes", ANSI, "$(B", SequenceStep::IGNORED, 0, {}, 0},
        {"OSC ends at BEL", ANSI, "]0;title\x07", SequenceStep::IGNORED, 0, {}, 0},
        {"OSC ends at ST", ANSI, "]0;title\x1b\\", SequenceStep::IGNORED, 0, {}, 0},
        {"DCS runs past BEL to ST", ANSI, "P1$r\x07q\x1b\\", SequenceStep::IGNORED, 0, {}, 0},
        {"SOS, PM and APC end at ST", ANSI, "Xa\x1b\\", SequenceStep::IGNORED, 0, {}, 0},
        {"a string's high bytes are text", ANSI, "^\x9b\x9c\x87\x1b\\", SequenceStep::IGNORED, 0, {}, 0},
        {"ESC in a string that is not ST starts a sequence", ANSI, "_a\x1b[2J", SequenceStep::CONTROL, 'J', {2},
         0b1},
        {"VT52 address", VT52, "Y%(", SequenceStep::ESCAPE, 'Y', {}, 0},
        {"VT52 0xFF is j", VT52, "\xFF", SequenceStep::ESCAPE, 'j', {}, 0},
        {"VT52 bit 7 is cleared", VT52, "\xC1", SequenceStep::ESCAPE, 'A', {}, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parser for each case, started for that case's family, so no case sees state left
        // by another.
        EscapeParser parser;
        startSequence(parser, c.family);
        // Starting at MORE lets the check before the first byte pass.
        SequenceStep step = SequenceStep::MORE;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            // An ASSERT returns from the whole test body, so a sequence that ends early stops
            // every remaining case as well, not just this one.
            ASSERT_EQ(step, SequenceStep::MORE) << "ended before byte " << i;
            step = parseByte(parser, static_cast<std::uint8_t>(c.bytes[i]));
        }
        EXPECT_EQ(step, c.step);
        // Dropped sequences promise nothing about the fields, so they are left unchecked.
        if (c.step == SequenceStep::IGNORED) continue;
        EXPECT_EQ(parser.command, c.command);
        if (c.step != SequenceStep::CONTROL) continue;
        // Asserting the count first keeps the loop below from reading past the parameters the case
        // lists.
        ASSERT_EQ(parser.count, c.parameters.size());
        for (std::size_t i = 0; i < c.parameters.size(); ++i) EXPECT_EQ(parser.parameters[i], c.parameters[i]) << i;
        EXPECT_EQ(parser.given, c.given);
    }
}

// After ':' a parameter belongs to the one before: 38's group runs to its end.
TEST(EscapeParser, MarksSubParameters) {
    EscapeParser parser;
    startSequence(parser, EmulationFamily::VT100);
    for (char byte : std::string("[1;38:2::9:8:7;5m")) (void)parseByte(parser, static_cast<std::uint8_t>(byte));
    // 1, 38, 2, empty, 9, 8, 7 and 5 make eight parameters at indices 0 to 7.
    EXPECT_EQ(parser.count, 8);
    // Bits 2 to 6 mark the five values written after a colon; 38 at bit 5 of neither group, and 1
    // and 5, which follow semicolons, stay clear.
    EXPECT_EQ(parser.subParameters, 0b01111100);
}

TEST(EscapeParser, VT52AddressKeepsItsBytes) {
    EscapeParser parser;
    startSequence(parser, EmulationFamily::VIDTEX);
    EXPECT_EQ(parseByte(parser, 'Y'), SequenceStep::MORE);
    EXPECT_EQ(parseByte(parser, 0xA5), SequenceStep::MORE);
    EXPECT_EQ(parseByte(parser, '('), SequenceStep::ESCAPE);
    // 0xA5 with bit 7 cleared is 0x25; row and column keep the received byte with no offset
    // subtracted, just as '(' gives 0x28.
    EXPECT_EQ(parser.row, 0x25);
    EXPECT_EQ(parser.column, 0x28);
}

TEST(EscapeParser, StartingAgainForgetsTheLastSequence) {
    EscapeParser parser;
    startSequence(parser, EmulationFamily::VT100);
    for (char c : std::string("[5;9;3m")) (void)parseByte(parser, static_cast<std::uint8_t>(c));
    startSequence(parser, EmulationFamily::VT100);
    // The second sequence gives no parameters, so every field must hold its starting value again.
    for (char c : std::string("[H")) (void)parseByte(parser, static_cast<std::uint8_t>(c));
    EXPECT_EQ(parser.count, 1);
    EXPECT_EQ(parser.parameters[0], 1);
    // Back to its starting 1 after the earlier 9.
    EXPECT_EQ(parser.parameters[1], 1);
    // Back to 0 after the earlier 3, matching "a third parameter starts at 0".
    EXPECT_EQ(parser.parameters[2], 0);
    EXPECT_EQ(parser.given, 0);
}

}  // namespace
