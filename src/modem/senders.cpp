/*
 * Turns text into bytes on the line. readCaretNotation decodes caret and backslash escapes into
 * runs split at each backslash-d; sendString sends the runs with one-second pauses between them
 * and the one-shot pace delay after each byte, and sendCommand adds CR unless the text ended in a
 * caret. appendTyped decides how a typed character, chiefly a tab, goes out, and both sendTyped
 * and sendLogon go through it.
 */
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "modem/modem_layer.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"

namespace {

constexpr std::uint8_t CARET = '^';
constexpr std::uint8_t BACKSLASH = '\\';
constexpr std::uint8_t PROMPT_POINT = '|';
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t TAB = 0x09;
constexpr std::uint8_t BLANK = 0x20;
// Keeps the low five bits, so ^M (0x4D) and ^m (0x6D) both become CR (0x0D).
constexpr std::uint8_t CONTROL_MASK = 0x1F;
constexpr int TAB_WIDTH = 8;
constexpr std::uint16_t BACKSLASH_D_PAUSE = 100;
constexpr std::uint16_t SLOW_PAUSE = 15;
constexpr std::size_t SLOW_QUICK_BYTES = 4;  // these go with one pause each, the rest with two

}  // namespace

// A caret that is last in the text ends decoding and sets noCr even straight after another caret,
// so "^^" at the end sends nothing; elsewhere a second caret after a first is sent as a caret.
CaretText readCaretNotation(std::string_view text) {
    CaretText decoded;
    bool caret = false;
    bool backslash = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto ch = static_cast<std::uint8_t>(text[i]);
        if (ch == CARET) {
            if (i + 1 == text.size()) {
                decoded.noCr = true;
                break;
            }
            if (!caret) {
                caret = true;
                continue;
            }
        }
        // The mask comes before the backslash test, so a caret before a backslash sends 0x1C
        // instead of starting an escape.
        if (caret && ch != CARET) ch &= CONTROL_MASK;
        if (ch == BACKSLASH && !backslash) {
            backslash = true;
            continue;
        }
        // A backslash-d starts a new run; a doubled backslash sends one backslash, and a backslash
        // left at the very end sends nothing.
        if (backslash && ch == 'd') {
            decoded.runs.emplace_back();
            backslash = false;
            continue;
        }
        decoded.runs.back().push_back(static_cast<char>(ch));
        // Both flags clear once a byte is stored, so a caret or backslash reaches only the next
        // character.
        caret = false;
        backslash = false;
    }
    return decoded;
}

std::string caretBytes(std::string_view text) {
    std::string bytes;
    for (const std::string& run : readCaretNotation(text).runs) bytes += run;
    return bytes;
}

void sendString(std::string_view text) {
    const CaretText decoded = readCaretNotation(text);
    modemLayer.noCrAfterString = decoded.noCr;
    // Pauses fall only between runs: "AT\dZ" sends "AT", waits 100 hundredths, sends "Z"; "ATZ\d"
    // ends with the pause.
    for (std::size_t i = 0; i < decoded.runs.size(); ++i) {
        if (i > 0) (void)delay(BACKSLASH_D_PAUSE);
        for (char ch : decoded.runs[i]) {
            sendByte(static_cast<std::uint8_t>(ch));
            if (modemLayer.paceDelay != 0) (void)delay(modemLayer.paceDelay);
        }
    }
    // Cleared after every call, so a pace delay applies to one string only and must be set again
    // before the next.
    modemLayer.paceDelay = 0;
}

void sendCommand(std::string_view text) {
    sendString(text);
    if (!modemLayer.noCrAfterString) sendByte(CR);
}

void sendRaw(std::string_view text) {
    sendBytes(text);
}

// Bytes 0 to 3 get 0.15 s after them and every later byte 0.30 s; "+++" thus takes 0.45 s of
// pauses.
void sendSlowly(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        sendByteNow(static_cast<std::uint8_t>(text[i]));
        (void)delay(SLOW_PAUSE);
        if (i >= SLOW_QUICK_BYTES) (void)delay(SLOW_PAUSE);
    }
}

void appendTyped(std::string& text, std::uint8_t character) {
    if (character != TAB) {
        text.push_back(static_cast<char>(character));
    } else if (settings.halfDuplex) {
        // Blanks up to the next multiple of 8 columns of the screen: at column 13, 8 - 5 = 3
        // blanks; at column 16 a full 8.
        text.append(static_cast<std::size_t>(TAB_WIDTH - screen.column % TAB_WIDTH), static_cast<char>(BLANK));
    } else if (settings.service == ServiceType::RCA) {
        text.push_back(static_cast<char>(BLANK));
    } else {
        text.push_back(static_cast<char>(TAB));
    }
}

void sendTyped(std::uint8_t character) {
    std::string text;
    appendTyped(text, character);
    sendBytes(text);
}

// Unlike sendString, backslashes and a final caret mean nothing special here: a caret sequence
// becomes a control byte and a vertical bar becomes CR. Each byte goes through sendTyped and is
// echoed locally in half duplex while received text is shown.
void sendLogon(std::string_view text) {
    bool caret = false;
    for (char c : text) {
        auto ch = static_cast<std::uint8_t>(c);
        if (ch == CARET && !caret) {
            caret = true;
            continue;
        }
        if (caret && ch != CARET) ch &= CONTROL_MASK;
        caret = false;
        const bool promptPoint = ch == PROMPT_POINT;
        if (promptPoint) ch = CR;
        sendTyped(ch);
        if (settings.halfDuplex && callState.rxDisplayOn) echoChar(ch, true);
        // A key during the prompt wait ends the string at once, with no closing CR.
        if (promptPoint && waitForPrompt(settings.promptChars) == PROMPT_KEY) return;
    }
    sendByte(CR);
}
