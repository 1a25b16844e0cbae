/*
 * Holds the global settings and call state, resets them between passes while keeping the fields
 * that last for the whole program, and shapes the settings before a call. resetPassDefaults
 * rebuilds both objects from defaults and copies the lifetime fields across. The apply functions
 * overwrite fields for a service, network or Hayes 2400 modem. prepareForDialing settles the
 * service, asks about a file to send, and adjusts duplex, log-on answers and the attention string.
 */
#include "core/session_settings.h"

#include "console/prompts.h"
#include "console/windows.h"
#include "core/value_names.h"
#include "transfer/text_send.h"

SessionSettings settings;
CallState callState;

namespace {

// The one list of the fields that outlive a pass.
void copyProgramLifetime(const SessionSettings& from, SessionSettings& to) {
    // A field that must survive a pass has to be copied here; every other field takes its default
    // in resetPassDefaults.
    to.mailString = from.mailString;
    to.hayes2400InitString = from.hayes2400InitString;
    to.hangupByDtr = from.hangupByDtr;
    to.dialTries = from.dialTries;
    to.port = from.port;
    to.baud = from.baud;
    to.logAtConnect = from.logAtConnect;
    to.printerEnabled = from.printerEnabled;
    to.printerName = from.printerName;
    to.xmodemCrc = from.xmodemCrc;
    to.controlFileName = from.controlFileName;
    to.controlFilePath = from.controlFilePath;
    to.savedControlPath = from.savedControlPath;
    to.scriptDialed = from.scriptDialed;
}

void copyProgramLifetime(const CallState& from, CallState& to) {
    to.running = from.running;
    to.xonReady = from.xonReady;
}

void askFileForTelex() {
    // Asks only when no file is active. If none is named and an interactive number exists, the
    // user may choose the interactive service instead. A file that cannot be opened is reported
    // but stays active.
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
    if (callState.fileSendActive && !openSendFile()) {
        showNoticeWithName(COULD_NOT_FIND_FILE, settings.sendFileName);
    }
}

void openPendingFile() {
    // A file that already opens needs no prompt; otherwise the user is asked once, and a name that
    // still fails is reported.
    if (openSendFile()) return;
    if (askSendFile("       File to send: ") && !openSendFile()) {
        showNoticeWithName(COULD_NOT_FIND_FILE, settings.sendFileName);
    }
}

// Half duplex: the remote expects CR LF after the log-on answers.
void appendLineFeeds() {
    // An empty password or user ID stays empty, so no bare newline is added for it.
    if (!settings.password.empty()) settings.password.append("\n");
    if (!settings.userId.empty()) settings.userId.append("\n");
}

void adjustAttention() {
    // Only an attention string that starts with CR, on an unknown network, is changed: MCI at 300
    // baud gets a second CR, CIS becomes 0x03 and UNIX 0x04.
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

void resetProgramDefaults() {
    // Only the program-lifetime fields are defaulted; the rest of settings and callState is left
    // as it is.
    copyProgramLifetime(SessionSettings{}, settings);
    copyProgramLifetime(CallState{}, callState);
}

void resetPassDefaults() {
    // Every window and snapshot buffer is freed at the start of each pass.
    closeAllWindows();

    CallState freshState;
    // A default state gets the lifetime fields copied in, then replaces the whole object.
    copyProgramLifetime(callState, freshState);
    callState = freshState;
    resetTextSend();

    SessionSettings fresh;
    copyProgramLifetime(settings, fresh);
    settings = fresh;
    // A saved control path, when set, replaces the control file path for the new pass.
    if (!settings.savedControlPath.empty()) settings.controlFilePath = settings.savedControlPath;
}

void applyServiceProfile() {
    settings.serviceName = wordFor(valueNames.serviceNames, static_cast<int>(settings.service));
    // ITT and RCA get no emulation, 300 baud, half duplex and added line feeds, and ITT drops half
    // duplex when the interactive service was chosen. Every other service gets VT100, and LNKW
    // also gets half duplex with line feeds and no automatic log-on.
    switch (settings.service) {
    case ServiceType::ITT:
        settings.emulation = EmulationFamily::NONE;
        settings.baud = 300;
        settings.halfDuplex = true;
        settings.addLineFeed = true;
        settings.mailString = "\r\n:SEND MESSAGES\r\n";
        if (callState.interactiveChosen) settings.halfDuplex = false;
        break;
    case ServiceType::RCA:
        settings.emulation = EmulationFamily::NONE;
        settings.baud = 300;
        settings.halfDuplex = true;
        settings.addLineFeed = true;
        settings.mailString.clear();
        break;
    default:
        settings.mailString.clear();
        settings.emulation = EmulationFamily::VT100;
        if (settings.service == ServiceType::LNKW) {
            settings.halfDuplex = true;
            settings.addLineFeed = true;
            settings.autoLogon = false;
        }
        break;
    }
}

void applyNetworkProfile() {
    switch (settings.network) {
    case NetworkType::TYMNET:
        settings.attention = "A";
        settings.terminalId.clear();
        break;
    case NetworkType::TELENET:
        settings.attention = "\r\r";
        settings.terminalId = "D1\r";
        break;
    case NetworkType::UNINET:
        settings.attention = "\r.\r";
        settings.terminalId.clear();
        break;
    case NetworkType::UNKNOWN:
        break;
    }
    // atDelay comes from networkAtDelay for every network, UNKNOWN included.
    settings.atDelay = networkAtDelay;
}

void applyHayes2400Profile() {
    // Does nothing unless hayes2400 is set; the init string then comes from the program-lifetime
    // Hayes 2400 string.
    if (!settings.hayes2400) return;
    settings.answerInitString = "ATE1S0=1";
    settings.initString = settings.hayes2400InitString;
    settings.halfDuplex = true;
    settings.addLineFeed = true;
}

void prepareForDialing() {
    // An unknown service falls back to STD, and its name is looked up again.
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

    // Interactive ITT runs full duplex without added line feeds. Other non-telex services in half
    // duplex get newlines on their log-on answers.
    if (telex) {
        if (settings.service == ServiceType::ITT && callState.interactiveChosen) {
            settings.halfDuplex = false;
            settings.addLineFeed = false;
        }
    } else {
        if (settings.halfDuplex) appendLineFeeds();
        adjustAttention();
    }

    // Only the AUTO and ANSWER modem kinds take commands.
    settings.modemTakesCommands =
        settings.modemKind == ModemKind::AUTO || settings.modemKind == ModemKind::ANSWER;
}
