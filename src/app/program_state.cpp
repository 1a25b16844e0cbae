/*
 * Returns every program-wide record to its start-up value. Both program and pass defaults are
 * reset, and the allocation limit is set to -1.
 */
#include "app/program_state.h"

#include "console/call_status.h"
#include "console/screen.h"
#include "console/windows.h"
#include "files/file_search.h"
#include "modem/modem_layer.h"
#include "modem/pass_reset.h"
#include "records/session_settings.h"
#include "records/startup_options.h"
#include "script/control_file.h"
#include "serial/serial_port.h"
#include "serial/timer_slots.h"
#include "terminal/terminal_line.h"

void resetProgramState() {
    // The control file is stopped before its record is replaced, so whatever it holds open is
    // closed before the record is forgotten.
    stop(controlFile);
    controlFile = ControlFile{};
    resetProgramDefaults();
    resetPassDefaults();
    setAllocationLimit(-1);
    windowCursor = WindowCursor{};
    startupOptions = StartupOptions{};
    screen = Screen{};
    attributes = AttributeTable{};
    resetTimerSlots();
    resetSerialPort();
    resetTerminalLine();
    resetModemLayer();
    resetFileSearch();
    clockLastShown = 0;
}
