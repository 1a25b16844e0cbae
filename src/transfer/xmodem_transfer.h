// XMODEM transfers during a call: the dialogue around one (F5 and F6 of the
// second key set) and the loop that runs a protocol machine on the line.
#pragma once

#include "files/file_device.h"
#include "transfer/transfer_line.h"
#include "transfer/xmodem_machine.h"

enum [[nodiscard]] XmodemResult : int {
    TRANSFER_NOT_COMPLETED = 0,
    TRANSFER_COMPLETED = 1,
    TRANSFER_END_NOT_CONFIRMED = 2,  // sent: every block acknowledged, the EOT never
};

// The protocol on the line, into or out of an open file, starting in the
// mode of the PROTOC setting. F10 cancels.
XmodemResult xmodemReceive(FileHandle file, TransferLine& line);
XmodemResult xmodemSend(FileHandle file, TransferLine& line);

// Asks for the file, opens it (a received file is written under a work name
// and takes its own name only when the transfer completes), runs the
// transfer with the "Record" and "Re-sends" counters on the status line, and
// tells the outcome in a notice.
void xmodemTransfer(XmodemDirection direction, TransferLine& line);
