// The waits on the line and the clock. Each polls in the designed order and,
// when nothing is there to take, sleeps until a key, a received byte or the
// end of its slot.
#include "capture/capture.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "modem/modem_layer.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"
#include "serial/timer_slots.h"
#include "terminal/terminal_emulation.h"

namespace {

constexpr std::uint8_t CONTROL_LIMIT = 0x20;
constexpr std::uint8_t DELETE = 0x7F;
constexpr std::uint8_t BLANK = 0x20;

// Seconds as a slot duration, held at the longest a slot can run.
std::uint16_t secondsToHundredths(int seconds) {
    constexpr int LONGEST = 0xFFFF;
    // 0 or less gives 0 and 30 gives 3000. LONGEST/100 is 655, so 656 or more gives 65535 and 655
    // gives 65500.
    if (seconds <= 0) return 0;
    return static_cast<std::uint16_t>(seconds > LONGEST / 100 ? LONGEST : seconds * 100);
}

void sleepOnSlot(int slot) {
    idleWait(slotRemaining(slot));
}

// A byte read while looking for a prompt: seven bits, the first-character
// rule for showing received text, and the echo.
std::uint8_t takePromptByte() {
    // The top bit is dropped. rxDisplayOn turns on at the first firstChar and stays on, and that
    // byte is echoed too.
    const auto byte = static_cast<std::uint8_t>(readByte() & 0x7F);
    if (!callState.rxDisplayOn && byte == settings.firstChar) callState.rxDisplayOn = true;
    if (callState.rxDisplayOn && isDisplayable(byte)) echoChar(byte, true);
    return byte;
}

bool isPromptChar(std::uint8_t byte, std::string_view prompts) {
    return prompts.find(static_cast<char>(byte)) != std::string_view::npos;
}

// Bytes that may follow a prompt character without cancelling it: white
// space and control characters (blank, tab, CR, LF, VT and FF are among them).
bool keepsPromptStanding(std::uint8_t byte, std::string_view prompts) {
    // Bytes under 0x20, DEL, blank or any prompt character keep a prompt standing.
    return byte < CONTROL_LIMIT || byte == DELETE || byte == BLANK || isPromptChar(byte, prompts);
}

enum PromptQuiet : int { PROMPT_CANCELLED, PROMPT_STOOD, PROMPT_KEY_PRESSED };

// The slot starts at the prompt character and is not restarted by later bytes. The prompt stands
// if promptQuiet passes with only standing bytes. Any other byte cancels it, and a key ends the
// wait early and stays queued.
PromptQuiet waitPromptQuiet(std::string_view prompts) {
    startSlot(SLOT_LINE_WAIT, static_cast<std::uint16_t>(modemTiming.promptQuiet));
    while (slotRunning(SLOT_LINE_WAIT) != 0) {
        if (keyWaiting()) return PROMPT_KEY_PRESSED;
        if (pollReceive() != 0) {
            if (!keepsPromptStanding(takePromptByte(), prompts)) return PROMPT_CANCELLED;
            continue;
        }
        sleepOnSlot(SLOT_LINE_WAIT);
    }
    return PROMPT_STOOD;
}

}  // namespace

// Each non-zero byte is captured and appended to responseBuffer, and the whole buffer is searched.
// So text can match bytes appended since the last clearResponses. Time running out or a waiting
// key answers WAIT_ENDED, with the key left queued.
TextWait waitForText(std::string_view text, int seconds) {
    startSlot(SLOT_LINE_WAIT, secondsToHundredths(seconds));
    for (;;) {
        if (slotRunning(SLOT_LINE_WAIT) == 0 || keyWaiting()) return WAIT_ENDED;
        if (pollReceive() == 0) {
            sleepOnSlot(SLOT_LINE_WAIT);
            continue;
        }
        const std::uint8_t received = receiveTerminalByte();
        if (received == 0) continue;
        captureChar(received);
        appendResponse(received);
        if (containsText(text, responseBuffer) == TEXT_PRESENT) return TEXT_FOUND;
    }
}

// Received bytes are echoed but not captured. The key test follows the byte test, so a byte
// already waiting is still read before a key ends the wait.
TextWait waitForChar(std::uint8_t character, int seconds) {
    startSlot(SLOT_LINE_WAIT, secondsToHundredths(seconds));
    while (slotRunning(SLOT_LINE_WAIT) != 0) {
        if (pollReceive() != 0) {
            const std::uint8_t received = receiveTerminalByte();
            if (isDisplayable(received)) echoChar(received, true);
            if (received == character) return TEXT_FOUND;
        }
        if (keyWaiting()) break;
        if (pollReceive() == 0) sleepOnSlot(SLOT_LINE_WAIT);
    }
    return WAIT_ENDED;
}

// Has no time limit. A prompt character counts only once the quiet that follows it stands. A
// cancelled prompt sends scanning back to the next byte.
PromptWait waitForPrompt(std::string_view prompts) {
    for (;;) {
        if (pollReceive() != 0 && isPromptChar(takePromptByte(), prompts)) {
            switch (waitPromptQuiet(prompts)) {
                case PROMPT_STOOD: return PROMPT_SEEN;
                case PROMPT_KEY_PRESSED: return PROMPT_KEY;
                case PROMPT_CANCELLED: break;
            }
        }
        if (keyWaiting()) return PROMPT_KEY;
        // Sleeps until a key or a byte arrives.
        if (pollReceive() == 0) idleWait(-1);
    }
}

// Every byte restarts the slot, so LINE_QUIET needs the full seconds of silence; for example, 2
// means 200 hundredths with no byte. A key is tested before the line.
QuietWait waitForQuiet(int seconds) {
    const std::uint16_t quiet = secondsToHundredths(seconds);
    startSlot(SLOT_LINE_WAIT, quiet);
    for (;;) {
        if (keyWaiting()) return QUIET_KEY;
        if (pollReceive() != 0) {
            captureChar(receiveTerminalByte());
            startSlot(SLOT_LINE_WAIT, quiet);
            continue;
        }
        if (slotRunning(SLOT_LINE_WAIT) == 0) return LINE_QUIET;
        sleepOnSlot(SLOT_LINE_WAIT);
    }
}

// Unlike waitForQuiet, the time is fixed, so received bytes do not lengthen it.
ShowWait showIncomingFor(std::uint16_t hundredths) {
    startSlot(SLOT_LINE_WAIT, hundredths);
    while (slotRunning(SLOT_LINE_WAIT) != 0) {
        if (keyWaiting()) return SHOW_KEY;
        if (pollReceive() != 0) {
            captureChar(receiveTerminalByte());
            continue;
        }
        sleepOnSlot(SLOT_LINE_WAIT);
    }
    return SHOW_TIME_OVER;
}

// A key ends the drain early and stays queued.
DiscardWait discardIncomingFor(std::uint16_t hundredths) {
    startSlot(SLOT_LINE_WAIT, hundredths);
    while (slotRunning(SLOT_LINE_WAIT) != 0) {
        if (pollReceive() != 0) (void)readByte();
        if (keyWaiting()) return DISCARD_KEY;
        if (pollReceive() == 0) sleepOnSlot(SLOT_LINE_WAIT);
    }
    return DISCARD_TIME_OVER;
}

// Drops 256 bytes at a time until readBytes finds none, without waiting for more.
void discardIncoming() {
    std::uint8_t dropped[256];
    while (readBytes(dropped, sizeof dropped) != 0) {
    }
}

// Uses its own slot, so a running SLOT_LINE_WAIT is left alone. Answers 0 when the time runs out.
std::uint8_t readByteTimed(int seconds) {
    startSlot(SLOT_TIMED_READ, secondsToHundredths(seconds));
    while (slotRunning(SLOT_TIMED_READ) != 0) {
        if (pollReceive() != 0) return readByte();
        idleWaitForLine(slotRemaining(SLOT_TIMED_READ));
    }
    return 0;
}
