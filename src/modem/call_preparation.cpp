/*
 * Makes the call's settings ready before a dial. A service that is still unknown becomes STD. A
 * telex service asks for a file to send or offers the interactive service, and any other service
 * restarts a send already marked active. Non-telex services then get the half-duplex line feeds
 * and the attention-string changes. Last, modemTakesCommands is set from the modem kind.
 */
#include "modem/call_preparation.h"

#include "console/prompts.h"
#include "files/file_search.h"
#include "records/session_settings.h"
#include "records/value_names.h"
#include "modem/text_sender.h"
#include "transfer/text_send.h"

namespace {

// Asks only when no send is active. A named file marks the send active. With no file, the
// interactive service is offered, but only when an interactive number is set. Any active send is
// then started, and a file that will not open is reported with its search noted.
void askFileForTelex() {
    if (!callState.fileSendActive) {
        if (askSendFile("       Name of file to send (RET if none): ")) {
            callState.fileSendActive = true;
        } else {
            callState.fileSendActive = false;
            if (!settings.interactiveNumber.empty() &&
                askYesNo("       Want to use interactive service? ")) {
                callState.interactiveChosen = true;
            }
        }
    }
    if (callState.fileSendActive && startSend() == SEND_NOT_STARTED) {
        showNotOpened(settings.sendFileName, NameLookup::ALONG_SEARCH);
    }
}

// A send that starts needs nothing more. Otherwise the user is asked once for a file, and a second
// failure to start is reported.
void openPendingFile() {
    if (startSend() == SEND_STARTED) return;
    if (askSendFile("       File to send: ") && startSend() == SEND_NOT_STARTED) {
        showNotOpened(settings.sendFileName, NameLookup::ALONG_SEARCH);
    }
}

// Half duplex: the remote expects CR LF after the log-on answers.
void appendLineFeeds() {
    if (!settings.password.empty()) settings.password.append("\n");
    if (!settings.userId.empty()) settings.userId.append("\n");
}

// Only an attention string that begins with CR is changed, and only when the network is unknown.
// MCI at 300 baud gets a second CR. CIS and UNIX have theirs replaced by one control byte each.
// Other services keep theirs.
void adjustAttention() {
    if (settings.attention.empty() || settings.attention[0] != '\r') return;
    if (settings.network != NetworkType::UNKNOWN) return;
    switch (settings.service) {
    case ServiceType::MCI:
        if (settings.baud == 300) settings.attention.append("\r");
        break;
    case ServiceType::CIS:
        settings.attention = "\x03";
        break;
    case ServiceType::UNIX:
        settings.attention = "\x04";
        break;
    default:
        break;
    }
}

}  // namespace

void prepareForDialing() {
    // The default service is set first, because isTelex and adjustAttention read it.
    if (settings.service == ServiceType::UNKNOWN) {
        settings.service = ServiceType::STD;
        settings.serviceName = wordFor(valueNames.serviceNames, static_cast<int>(ServiceType::STD));
    }

    const bool telex = isTelex(settings.service);
    if (telex) {
        askFileForTelex();
    } else if (callState.fileSendActive) {
        openPendingFile();
    }

    if (telex) {
        // An interactive ITT call turns off half duplex and added line feeds.
        if (settings.service == ServiceType::ITT && callState.interactiveChosen) {
            settings.halfDuplex = false;
            settings.addLineFeed = false;
        }
    } else {
        if (settings.halfDuplex) appendLineFeeds();
        adjustAttention();
    }

    // True only for AUTO and ANSWER. hangUpModem reads it to decide on a command hang-up.
    settings.modemTakesCommands =
        settings.modemKind == ModemKind::AUTO || settings.modemKind == ModemKind::ANSWER;
}
