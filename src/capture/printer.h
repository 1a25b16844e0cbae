// The printer of a call: the printer device PRN or a print file, written in
// pages of 54 lines. Each completed line reaches the printer at once.
#pragma once

#include <cstdint>
#include <string>

#include "files/file_device.h"

// What printerHandle stands for.
enum class PrinterTarget : std::uint8_t { NONE, DEVICE, PRINT_FILE };

struct Printer {
    PrinterTarget printerHandle = PrinterTarget::NONE;
    FileHandle printFile = NO_FILE;  // with PRINT_FILE
    bool printerWritten = false;     // a byte has gone to the printer in this call
    int printerLines = 0;            // line feeds on the current page
    std::string pending;             // the line being printed
};

extern Printer printer;

// A byte of session text, while callState.printingOn: displayable ASCII only
// (backspace included). A failed write asks the user to check the paper and
// tries once more; a second failure cancels printing for the rest of the call.
void printChar(std::uint8_t byte);

// Call set-up, when settings.printerEnabled: opens settings.printerName (a
// print file is created empty). A failure shows a notice and clears
// callState.proceed.
void openPrinter();
// End of the call: one form feed ends a printout that printed anything.
void closePrinter();
bool printerOpen();

// The start of a pass: the printer of the last call is forgotten.
void resetPrinter();
