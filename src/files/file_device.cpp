#include "files/file_device.h"

namespace {
FileDevice* device = nullptr;
}

void setFileDevice(FileDevice* newDevice) {
    device = newDevice;
}

// Start-up installs the device before any file is touched.
FileDevice& fileDevice() {
    return *device;
}
