#include "host/serial_lines.h"

#include <cstdlib>

#include "host/termios_line.h"
#include "serial/serial_port.h"

namespace {

constexpr const char* PORT_VARIABLES[PORT_COUNT] = {"LWCOM1", "LWCOM2"};

// The one place the built-in modem plugs in (made here, owned by
// SerialLines like the device lines). Until it exists, "modem" is a port that
// cannot be opened.
PortEntry builtinModemEntry() {
    return {nullptr, "built-in modem not available"};
}

}  // namespace

LineSource lineSourceFor(int portIndex, const char* value) {
    const std::string text = value != nullptr ? value : "";
    if (text.empty()) {
        if (portIndex == 0) return {LineSourceKind::BUILTIN_MODEM, {}};
        return {};
    }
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
            setPortEntry(index, builtinModemEntry());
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
