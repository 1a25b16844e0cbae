// The CIS A protocol on the serial line: the personal-computer side that a
// host starts with SI, and the host side that sends files to a remote
// Linkwell. Both run the protocol machine of transfer/ and carry out its
// steps on the line, the screen, the keyboard, the clock and the files.
#pragma once

#include <string_view>

#include "records/session_settings.h"

enum [[nodiscard]] CisASessionResult : int {
    CIS_A_SESSION_LEFT = 0,        // SO, an identification, or a transfer done
    CIS_A_SESSION_ABANDONED = -1,  // a failed transfer, the host's NAK or a key
};

// The personal-computer side, the SI having been taken by the online loop:
// the key bar shows only F10 " Exit " and the status line the transfer while
// it runs; afterwards both are back to the call's. A key pressed while the
// session watches ends it and stays for the online loop.
CisASessionResult cisASession();

// F4 of the second key set with a remote Linkwell: asks for a file (wild
// cards accepted) and sends each file it names.
void cisASendFiles();

// One file of the host side: 0 done, SEND_FILE_NOT_READABLE when local cannot
// be read, 1 refused by the other side, -1 cancelled with F10. The
// "Re-sends" figure carries on from the file sent before.
[[nodiscard]] int cisASendFile(std::string_view remote, std::string_view local);
