// The modem command layer: everything said to a modem or a remote service
// and everything waited for. Senders with caret notation, the response
// buffer and the waits on the line and the clock, the modem check and the
// hang-up.
//
// Every wait here ends at once when a keystroke is waiting and leaves the key
// for the caller. The waits share timer slot 0 (they never run inside each
// other); readByteTimed uses slot 1 and looks at no key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The received text seen by waitForText since the last clearResponses,
// letters folded to upper case. On reaching RESPONSE_CAPACITY characters it
// keeps only its last RESPONSE_KEEP.
constexpr int RESPONSE_CAPACITY = 72;
constexpr int RESPONSE_KEEP = 36;

struct ResponseBuffer {
    char text[RESPONSE_CAPACITY + 1] = {};  // NUL-terminated
    std::uint16_t length = 0;
    // A command line the modem may echo before it answers, and how much of
    // it has come back; the echo is no part of the response.
    std::string echo;
    std::size_t echoed = 0;
};

// The layer's state.
struct ModemLayerState {
    // Hundredths to pause after each character of the next sendString only.
    std::uint16_t paceDelay = 0;
    // The last sendString ended with a lone "^": no carriage return follows.
    bool noCrAfterString = false;
    // The user gave up at "Modem off or using wrong port"; no hang-up
    // commands are sent until the next successful modemCheck.
    bool modemAbsent = false;
};

extern ResponseBuffer responseBuffer;
extern ModemLayerState modemLayer;

// Start-up state: nothing paced, no CR suppressed, the modem not given up,
// the response buffer empty.
void resetModemLayer();

inline constexpr std::string_view MODEM_CHECK_COMMAND = "ATQ0V1";
inline constexpr std::string_view MODEM_ESCAPE = "+++";

// Senders.

// Text in caret notation as it goes on the line: runs of bytes with a
// one-second pause (backslash-d) between each two, and whether the text
// ended with a lone caret.
struct CaretText {
    std::vector<std::string> runs{1};
    bool noCr = false;
};
CaretText readCaretNotation(std::string_view text);
// The bytes sendString sends for the text, the pauses left out.
std::string caretBytes(std::string_view text);

// Caret notation (^M is CR, ^^ is a caret, a lone ^ at the end sends nothing
// and sets noCrAfterString), backslash-d a one-second pause, a backslash
// before anything else sends that character; paceDelay after each byte.
void sendString(std::string_view text);
// sendString, then CR unless the text ended with a lone caret.
void sendCommand(std::string_view text);
// Every byte as it is.
void sendRaw(std::string_view text);
// Every byte at once (not waiting for CTS) with pauses: 0.15 s after each of
// the first four, 0.30 s after the rest.
void sendSlowly(std::string_view text);
// One character as typed or read from a file: a tab becomes blanks to the
// next tab stop in half duplex, one blank for RCA, else goes as it is.
void sendTyped(std::uint8_t character);
// The bytes sendTyped would send for the character, added to text.
void appendTyped(std::string& text, std::uint8_t character);
// The log-on string: caret notation; a vertical bar sends CR and waits for
// the remote's prompt (a key there stops the string); CR at the end.
void sendLogon(std::string_view text);

// The response buffer and the waits.

// Empties the buffer and forgets any echo expected.
void clearResponses();
// The modem was just sent this command line. Received text that repeats it
// from its start is its echo and stays out of the buffer; the first
// character that differs (a modem that does not echo) ends the echo, and so
// does its end.
void expectEcho(std::string_view commandLine);
// One received character, folded to upper case, with the keep-the-last-half
// rule when the buffer fills.
void appendResponse(std::uint8_t character);
enum [[nodiscard]] TextSearch : int {
    TEXT_ABSENT = 0,
    TEXT_PRESENT = 1,  // an empty text is always present
};
TextSearch containsText(std::string_view text, const ResponseBuffer& buffer);

enum [[nodiscard]] TextWait : int {
    WAIT_ENDED = 0,  // time-out or a waiting key
    TEXT_FOUND = 1,
};
// Received bytes go through the terminal emulation to the capture fan-out
// and into the response buffer; text is expected in upper case.
TextWait waitForText(std::string_view text, int seconds);
// Received bytes are shown only (not logged or printed).
TextWait waitForChar(std::uint8_t character, int seconds);

enum [[nodiscard]] PromptWait : int {
    PROMPT_KEY = 0,
    PROMPT_SEEN = 1,  // a prompt character and then one quiet second
};
PromptWait waitForPrompt(std::string_view prompts);

enum [[nodiscard]] QuietWait : int {
    QUIET_KEY = 0,
    LINE_QUIET = 1,  // nothing received for the whole time
};
QuietWait waitForQuiet(int seconds);

enum [[nodiscard]] ShowWait : int {
    SHOW_KEY = 0,
    SHOW_TIME_OVER = 1,
};
ShowWait showIncomingFor(std::uint16_t hundredths);

enum [[nodiscard]] DiscardWait : int {
    DISCARD_TIME_OVER = 0,
    DISCARD_KEY = 1,
};
DiscardWait discardIncomingFor(std::uint16_t hundredths);
// Empties the receive ring now.
void discardIncoming();
// The next received byte (all 8 bits), or 0 when none came in time.
std::uint8_t readByteTimed(int seconds);

// The modem dialogue.

enum [[nodiscard]] ModemReply : int {
    MODEM_NO_REPLY = 0,
    MODEM_ANSWERED = 1,  // OK within 2 s, or CONNECT or ERROR seen
};
ModemReply awaitModemReply();
ModemReply modemCommand(std::string_view text);
// Up to three tries of the escape and the command; MODEM_ANSWERED once one
// gets its OK.
ModemReply escapeAndHangUp(std::string_view command);

enum [[nodiscard]] ModemReady : int {
    MODEM_NOT_READY = 0,
    MODEM_READY = 1,
};
// The start-up check ("ATQ0V1") with the "Commands to modem" display and the
// "Modem off or using wrong port" window, then initString and init2String.
ModemReady modemCheck();

// The hang-up commands (unless hangupByDtr or the modem does not take
// commands), with logging and printing held off, then a DTR pulse; online
// is cleared. Nothing at all while modemAbsent.
void hangUpModem();
// The hang-up command alone, then one second of discarding.
void quickHangUp();
