/*
 * Builds the lines behind COM1 and COM2 from LWCOM1 and LWCOM2 and registers each with the serial
 * port through setPortEntry. lineSourceFor picks a kind from each value. The constructor makes a
 * TermiosLine for a device path, or one shared BuiltinModem that is handed the phone book reader.
 * The destructor stops the port before clearing its entries, and only then do the owned lines go.
 */
#include "host/serial_lines.h"

#include <cstdlib>

#include "files/file_search.h"
#include "host/builtin_modem.h"
#include "host/termios_line.h"
#include "serial/serial_port.h"

namespace {

// Index 0 is COM1 and index 1 is COM2.
constexpr const char* PORT_VARIABLES[PORT_COUNT] = {"LWCOM1", "LWCOM2"};

// LINKWELL.PHN, found as the control file is; empty when there is none.
std::string readPhoneBook() {
    std::string text;
    const FileHandle file = openWithSearch("LINKWELL.PHN", OpenMode::READ);
    // A missing phone book is not an error: the modem gets empty text.
    if (file < 0) return text;
    char buffer[512];
    long got;
    // Stops on a count of 0 or less, so a read error only cuts the text short.
    while ((got = fileDevice().read(file, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    fileDevice().close(file);
    return text;
}

}  // namespace

LineSource lineSourceFor(int portIndex, const char* value) {
    const std::string text = value != nullptr ? value : "";
    // Unset and empty are alike; for example lineSourceFor(0, "") gives BUILTIN_MODEM, while
    // lineSourceFor(1, nullptr) gives NONE.
    if (text.empty()) {
        if (portIndex == 0) return {LineSourceKind::BUILTIN_MODEM, {}};
        return {};
    }
    // The match is exact and case-sensitive, so "Modem" is taken as a device path.
    if (text == "modem") return {LineSourceKind::BUILTIN_MODEM, {}};
    return {LineSourceKind::DEVICE_PATH, text};
}

SerialLines::SerialLines() {
    for (int index = 0; index < PORT_COUNT; ++index) {
        const LineSource source = lineSourceFor(index, std::getenv(PORT_VARIABLES[index]));
        switch (source.kind) {
        case LineSourceKind::NONE:
            setPortEntry(index, {});
            break;
        case LineSourceKind::BUILTIN_MODEM:
            // One built-in modem serves both ports: only one port is open at
            // a time, and it listens on one address.
            if (!modem_) modem_ = std::make_unique<BuiltinModem>(builtinModemConfigFromEnvironment(readPhoneBook));
            setPortEntry(index, {modem_.get(), {}});
            break;
        case LineSourceKind::DEVICE_PATH:
            lines_[index] = std::make_unique<TermiosLine>(source.path);
            setPortEntry(index, {lines_[index].get(), {}});
            break;
        }
    }
}

SerialLines::~SerialLines() {
    shutDownPort();
    for (int index = 0; index < PORT_COUNT; ++index) setPortEntry(index, {});
}
