// The serial port as the line of a file transfer during a call.
#pragma once

#include "transfer/transfer_line.h"

TransferLine& serialTransferLine();
