// Inside the XMODEM machines: what the receiving and sending sides share and
// what each side offers the common entry points.
#pragma once

#include "transfer/xmodem_machine.h"

// Hundredths: the receiver's wait after each start request, and the time the
// line is cleared for (before the first request) or must stay quiet (before a NAK).
constexpr int XMODEM_REQUEST_WAIT = 300;
constexpr int XMODEM_PURGE_TIME = 100;
// The sender's wait for the ACK of its EOT, and how many EOTs it sends in all.
constexpr int XMODEM_EOT_REPLY_WAIT = 1000;
constexpr int XMODEM_EOT_TRIES = 10;

XmodemStep waitForByte(int hundredths = XMODEM_NO_TIME_LIMIT);
XmodemStep finishTransfer(XmodemMachine& machine, bool completed);
// The sender's end when its EOT was never acknowledged.
XmodemStep finishUnconfirmed(XmodemMachine& machine);
// The step for what the machine is waiting for now, without output: the
// answer to an input it did not ask for.
XmodemStep resumeStep(const XmodemMachine& machine);
// The block being sent or received, blockSize bytes of it.
std::span<const std::uint8_t> currentBlock(const XmodemMachine& machine);

XmodemStep receiverStart(XmodemMachine& machine);
XmodemStep receiverByte(XmodemMachine& machine, std::uint8_t byte);
XmodemStep receiverTimeOut(XmodemMachine& machine);

XmodemStep senderStart(XmodemMachine& machine);
XmodemStep senderByte(XmodemMachine& machine, std::uint8_t byte);
XmodemStep senderTimeOut(XmodemMachine& machine);
// The key check before a block found no F10: the block goes out.
XmodemStep sendBlock(XmodemMachine& machine);
