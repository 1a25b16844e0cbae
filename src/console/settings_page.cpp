/*
 * Lays out the settings page as label and value pairs in two columns of the current window, each
 * written through windowPrint at windowCursor's row and column. Values come from the settings, the
 * call state and the value-name tables, so windowCursor.window must name an open window before
 * fillSettingsPage runs.
 */
#include "console/settings_page.h"

#include <string>
#include <string_view>

#include "console/windows.h"
#include "records/session_settings.h"
#include "records/value_names.h"
#include "serial/timer_slots.h"

namespace {

constexpr int LEFT_COLUMN = 4;
constexpr int RIGHT_COLUMN = 40;

// Moves windowCursor, then prints label and value as one string; windowPrint drops text past
// column 79 rather than wrapping it.
void writeAt(int row, int column, std::string_view label, std::string_view value) {
    std::string text(label);
    text += value;
    windowCursor.row = row;
    windowCursor.column = column;
    windowPrint(text);
}

void writePair(int row, std::string_view leftLabel, std::string_view leftValue,
               std::string_view rightLabel, std::string_view rightValue) {
    writeAt(row, LEFT_COLUMN, leftLabel, leftValue);
    writeAt(row, RIGHT_COLUMN, rightLabel, rightValue);
}

// The stored hundredths as the tenths the control file gives.
std::string tenths(int hundredths) {
    // Integer division truncates: 25 hundredths shows as 2.
    return std::to_string(hundredths / 10);
}

}  // namespace

void fillSettingsPage() {
    const ValueNames& names = valueNames;
    // From column 4 the three tabs move to 8, 16 and 24, so the title starts at column 24; the
    // 0x02 turns highlighting on for the rest of the text.
    writeAt(1, LEFT_COLUMN, "\t\t\t\x02" "Current Linkwell Settings", "");

    writePair(4, "Service ", settings.serviceName,
              "Network ", wordFor(names.networkNames, static_cast<int>(settings.network)));
    writePair(5, "Logfile ", settings.logFileName,
              "Logging ", switchWord(names.offOn, callState.loggingOn));
    writePair(6, "Printer ", settings.printerName,
              "Printing ", switchWord(names.offOn, callState.printingOn));
    writePair(7, "Number ", settings.phoneNumber, "AtDelay ", tenths(settings.atDelay));
    writePair(8, "Emulate ", wordFor(names.emulationNames, static_cast<int>(settings.emulation)),
              "Graphics ", switchWord(names.noYes, settings.graphics));
    writePair(9, "Protocol ", switchWord(names.protocol, settings.xmodemCrc),
              "LineDelay ", tenths(settings.lineDelay));
    // Only whether the port is non-zero picks between the two port words.
    writePair(10, "Port ", switchWord(names.ports, settings.port != 0),
              "Baud ", settings.baudText);
    writePair(11, "Init ", settings.initString, "Init2 ", settings.init2String);
    writePair(12, "Duplex ", switchWord(names.duplex, settings.halfDuplex),
              "Parity ", wordFor(names.parityWords, static_cast<int>(settings.parity)));
    writePair(13, "Bits ", std::to_string(settings.dataBits),
              "Stops ", std::to_string(settings.stopBits));
    // Time online shows zeros when no call is up.
    writePair(14, "Current time: ", formatTimeOfDay(),
              "Time online: ", callState.online ? formatConnectTime() : std::string("00:00:00"));
    writeAt(15, LEFT_COLUMN, "Charset ", wordFor(names.charsetWords, static_cast<int>(settings.charset)));
}
