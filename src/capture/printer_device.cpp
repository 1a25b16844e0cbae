/*
 * Keeps the installed printer device; nullptr until setPrinterDevice runs.
 */
#include "capture/printer_device.h"

namespace {
PrinterDevice* device = nullptr;
}

void setPrinterDevice(PrinterDevice* newDevice) {
    device = newDevice;
}

PrinterDevice* printerDevice() {
    return device;
}
