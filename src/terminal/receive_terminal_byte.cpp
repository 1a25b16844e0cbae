// The emulation's driver: takes received bytes from the line, runs the
// escape-sequence parser over the bytes after ESC, carries the sequence out
// and sends the replies.
#include "console/keyboard.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"
#include "serial/timer_slots.h"
#include "terminal/control_functions.h"
#include "terminal/cp437_unicode.h"
#include "terminal/escape_parser.h"
#include "terminal/terminal_emulation.h"
#include "terminal/terminal_line.h"
#include "terminal/utf8_codec.h"

namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint16_t SEQUENCE_BYTE_WAIT = 500;  // hundredths

void sendReplyByte(std::uint8_t byte) {
    const char reply = static_cast<char>(byte);
    sendReply(std::string_view(&reply, 1));
}

constexpr TerminalLine SERIAL_LINE{pollReceive, readByte, sendReplyByte};
TerminalLine line = SERIAL_LINE;

Utf8Decoder decoder;

// The glyph of the next received byte; NUL while a UTF-8 sequence is
// unfinished. A byte that breaks a sequence off is shown for itself: the
// caller reads one glyph per received byte, so the broken sequence's '?'
// is shown only when the byte itself shows nothing yet (a new lead byte).
std::uint8_t takeGlyph() {
    const std::uint8_t byte = line.readByte();
    if (settings.charset != Charset::UTF8) return settings.graphics ? byte : byte & 0x7F;
    const Utf8Step step = decodeUtf8Byte(decoder, byte);
    if (step.count == 0) return 0;
    return nearestCp437(step.characters[step.count - 1]);
}

// The next byte of a sequence, or -1 when none came within 5 seconds. A byte
// already waiting is taken without reading the clock; otherwise the wait
// sleeps until the line wakes it or the time is up.
int waitSequenceByte() {
    if (line.pollReceive() != 0) return line.readByte();
    startSlot(SLOT_TIMED_READ, SEQUENCE_BYTE_WAIT);
    while (slotRunning(SLOT_TIMED_READ) != 0) {
        if (line.pollReceive() != 0) return line.readByte();
        idleWaitForLine(slotRemaining(SLOT_TIMED_READ));
    }
    return -1;
}

void readSequence(EmulationFamily family) {
    EscapeParser parser;
    startSequence(parser, family);
    SequenceStep step = SequenceStep::MORE;
    while (step == SequenceStep::MORE) {
        const int byte = waitSequenceByte();
        step = byte < 0 ? parseTimeout(parser) : parseByte(parser, static_cast<std::uint8_t>(byte));
    }
    TerminalReplies replies;
    carryOutSequence(parser, step, replies);
    for (int i = 0; i < replies.length; ++i) line.sendByte(replies.bytes[i]);
}

}  // namespace

void setTerminalLine(const TerminalLine& terminalLine) {
    line = terminalLine;
}

void resetTerminalLine() {
    line = SERIAL_LINE;
    decoder = Utf8Decoder{};
}

std::uint8_t receiveTerminalByte() {
    const std::uint8_t byte = takeGlyph();
    if (byte == ESC && settings.emulation != EmulationFamily::NONE) readSequence(settings.emulation);
    return byte;
}
