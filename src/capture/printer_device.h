// The printer device PRN as the host provides it. A print file is not a
// device: it goes through the file layer like any other file.
#pragma once

#include <string_view>

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // Starts a printout; false when the printer cannot be reached.
    virtual bool open() = 0;
    // The count of bytes the printer took: fewer than given when it failed.
    virtual long write(std::string_view bytes) = 0;
    // Ends the printout.
    virtual void close() = 0;
};

void setPrinterDevice(PrinterDevice* device);
// The installed device, or none (then the printer can never be opened).
PrinterDevice* printerDevice();
