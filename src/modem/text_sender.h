// Typing a text file to the remote system: the steps that talk to the line.
// The online loop sends one character per pass:
//     if (callState.fileSendActive && callState.xonReady) sendNextChar();
// and hands each received byte to takePacingByte (transfer/text_send.h)
// before showing it. F4 while a send runs is stopSend.
#pragma once

enum [[nodiscard]] SendStart : int {
    SEND_NOT_STARTED = 0,  // the file could not be found or read; the notice was shown
    SEND_STARTED = 1,
};
// Opens settings.sendFileName for sending. Once the call has connected it
// also shows " Sending: " with the name and the Stop Send key, lets the
// sender go (xonReady) and, for a telex service, sends CR LF first.
SendStart startSend();

// One character of the file: line feeds dropped for an interactive service
// in full duplex, the rest sent as typed, echoed in half duplex, and after a
// CR the line delay, showing what arrives meanwhile. The end of the file
// stops the send.
void sendNextChar();

// The final CR, the file closed, the call's status line and keys back.
void stopSend();

// The Send key of the second set (not for LNKW, whose F4 sends by CIS A):
// stops a running send, or asks for a file and starts sending it.
void sendFileKey();

// FILESE while online: the whole file at once, showing what arrives; F4
// stops it and other keys are thrown away.
void sendFileNow();

// Going online with a send prepared before dialing: the status line and key
// bar of the send, the sender let go, and for an interactive service two
// seconds of received text before the first character.
void beginPreparedSend();
