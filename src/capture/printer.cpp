#include "capture/printer.h"

#include "capture/printer_device.h"
#include "console/call_status.h"
#include "console/prompts.h"
#include "records/ascii_case.h"
#include "records/session_settings.h"
#include "terminal/terminal_emulation.h"

Printer printer;

namespace {

constexpr std::uint8_t LINE_FEED = 0x0A;
constexpr std::uint8_t FORM_FEED = 0x0C;
constexpr int PAGE_LINES = 54;
// A line without line feeds goes out in pieces of this size.
constexpr std::size_t PRINTER_BUFFER_SIZE = 512;

constexpr std::string_view PRINTER_OFF = "       Printer off--turn it on: ";
constexpr std::string_view CHECK_PAPER = "\x03Printer error--check paper";
constexpr std::string_view PRINTING_CANCELED = "\x03Printer error--printing canceled";

// "PRN", in any case, with or without the colon DOS allows after a device name.
bool isPrinterDevice(std::string_view name) {
    if (name.ends_with(':')) name.remove_suffix(1);
    return name.size() == 3 && upperAscii(name[0]) == 'P' && upperAscii(name[1]) == 'R' &&
           upperAscii(name[2]) == 'N';
}

// The bytes the printer took.
long sendToPrinter(std::string_view bytes) {
    if (printer.printerHandle == PrinterTarget::DEVICE) return printerDevice()->write(bytes);
    return fileDevice().write(printer.printFile, bytes.data(), static_cast<long>(bytes.size()));
}

// The line so far to the printer; false when it did not take all of it (the
// rest stays for another try).
bool flushPrinter() {
    std::string& pending = printer.pending;
    if (pending.empty()) return true;
    const long taken = sendToPrinter(pending);
    pending.erase(0, static_cast<std::size_t>(taken > 0 ? taken : 0));
    return pending.empty();
}

void releasePrinter() {
    if (printer.printerHandle == PrinterTarget::DEVICE) printerDevice()->close();
    if (printer.printerHandle == PrinterTarget::PRINT_FILE) fileDevice().close(printer.printFile);
    printer.printerHandle = PrinterTarget::NONE;
    printer.printFile = NO_FILE;
    printer.pending.clear();
}

}  // namespace

void printChar(std::uint8_t byte) {
    if (!callState.printingOn || byte > 0x7F || !isDisplayable(byte)) return;
    if (printer.printerHandle == PrinterTarget::NONE) return;
    printer.printerWritten = true;
    printer.pending.push_back(static_cast<char>(byte));
    const bool due = byte == LINE_FEED || printer.pending.size() >= PRINTER_BUFFER_SIZE;
    if (due && !flushPrinter()) {
        showNotice(CHECK_PAPER);
        if (!flushPrinter()) {
            showNotice(PRINTING_CANCELED);
            settings.printerEnabled = false;
            callState.printingOn = false;
            releasePrinter();
            // The status line of a call says "Print NONE" from now on.
            if (callState.online) showCallStatus();
        }
        return;
    }
    if (byte == LINE_FEED) ++printer.printerLines;
    if (byte == FORM_FEED) printer.printerLines = 0;
    if (printer.printerLines >= PAGE_LINES) {
        printer.printerLines = 0;
        // A failure here is not put to the user; the form feed goes with the next line.
        printer.pending.push_back(static_cast<char>(FORM_FEED));
        flushPrinter();
    }
}

void openPrinter() {
    if (!settings.printerEnabled || printer.printerHandle != PrinterTarget::NONE) return;
    if (isPrinterDevice(settings.printerName)) {
        PrinterDevice* device = printerDevice();
        if (device && device->open()) printer.printerHandle = PrinterTarget::DEVICE;
    } else {
        printer.printFile = fileDevice().create(settings.printerName, false);
        if (printer.printFile >= 0) printer.printerHandle = PrinterTarget::PRINT_FILE;
    }
    if (printer.printerHandle == PrinterTarget::NONE) {
        showNoticeWithName(PRINTER_OFF, settings.printerName);
        callState.proceed = false;
    }
}

void closePrinter() {
    if (printer.printerHandle == PrinterTarget::NONE) return;
    if (printer.printerWritten) printer.pending.push_back(static_cast<char>(FORM_FEED));
    flushPrinter();
    releasePrinter();
    callState.printingOn = false;
}

bool printerOpen() {
    return printer.printerHandle != PrinterTarget::NONE;
}

void resetPrinter() {
    releasePrinter();
    printer = Printer{};
}
