/*
 * Sends each byte of session text to the terminal, the printer and the logfile, and opens, closes
 * and resets the logfile and printer around a call. captureChar is the single path for text: a tab
 * becomes spaces for the log and the printer while the terminal moves its own cursor, and under
 * UTF8 a glyph above ASCII is logged as its UTF-8.
 */
#include "capture/capture.h"

#include <string>

#include "capture/logfile.h"
#include "capture/printer.h"
#include "capture/snapshots_menu.h"
#include "console/screen.h"
#include "records/session_settings.h"
#include "terminal/cp437_unicode.h"
#include "terminal/terminal_emulation.h"
#include "terminal/utf8_codec.h"

namespace {

constexpr std::uint8_t TAB = 0x09;
constexpr std::uint8_t SPACE = 0x20;
constexpr int TAB_WIDTH = 8;
constexpr std::uint8_t FIRST_HIGH = 0x80;

// Under UTF8 the log holds a glyph above ASCII as the UTF-8 of what it shows.
void logGlyph(std::uint8_t glyph) {
    if (settings.charset != Charset::UTF8 || glyph < FIRST_HIGH) {
        logChar(glyph);
        return;
    }
    std::string text;
    appendUtf8(text, cp437ToUnicode(glyph));
    for (char byte : text) logChar(static_cast<std::uint8_t>(byte));
}

}  // namespace

void captureChar(std::uint8_t byte) {
    if (!isDisplayable(byte)) return;
    if (byte == TAB) {
        // Worked out before terminalTab moves the cursor, this counts the spaces to the next
        // multiple of 8: at column 13, 13 & 7 is 5, so 3 spaces reach column 16.
        const int spaces = TAB_WIDTH - (screen.column & (TAB_WIDTH - 1));
        for (int i = 0; i < spaces; ++i) {
            logChar(SPACE);
            printChar(SPACE);
        }
        terminalTab();
        return;
    }
    terminalPutChar(byte);
    printChar(byte);
    logGlyph(byte);
}

void captureText(std::string_view text) {
    for (char byte : text) {
        if (byte == '\0') break;
        captureChar(static_cast<std::uint8_t>(byte));
    }
}

void openCaptureFiles() {
    openLogFile();
    // Without a log the call is not made, so the printer stays shut.
    if (callState.proceed) openPrinter();
}

void closeCaptureFiles() {
    closePrinter();
    closeLogFile();
}

void resetCapture() {
    resetPrinter();
    resetLogfile();
    showingLog = false;
}
