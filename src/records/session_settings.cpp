/*
 * Defines the shared settings and call-state records and the routines that reset and tune them.
 * Both resets rest on copyProgramLifetime. resetProgramDefaults copies defaults into the
 * program-lifetime fields only. resetPassRecords builds fresh records and carries those fields
 * over, so every other field returns to its default. The apply routines overwrite groups of
 * settings for a chosen service, network or Hayes 2400 modem; the ITT profile also reads
 * callState.interactiveChosen.
 */
#include "records/session_settings.h"

#include "records/value_names.h"

SessionSettings settings;
CallState callState;

namespace {

// The one list of the fields that outlive a pass.
void copyProgramLifetime(const SessionSettings& from, SessionSettings& to) {
    // A field added to the program-lifetime set must be copied here, or both resets treat it as
    // per-pass.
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

// Of CallState only running and xonReady outlive a pass.
void copyProgramLifetime(const CallState& from, CallState& to) {
    to.running = from.running;
    to.xonReady = from.xonReady;
}

}  // namespace

// Only the program-lifetime fields change here; the rest keep whatever they hold.
void resetProgramDefaults() {
    copyProgramLifetime(SessionSettings{}, settings);
    copyProgramLifetime(CallState{}, callState);
}

void resetPassRecords() {
    // The fresh record takes the surviving fields from the current one before it replaces it;
    // swapping the order would lose them.
    CallState freshState;
    copyProgramLifetime(callState, freshState);
    callState = freshState;

    SessionSettings fresh;
    copyProgramLifetime(settings, fresh);
    settings = fresh;
    // While a .TEL file is in use savedControlPath holds the main control file, so the next pass
    // opens that one again.
    if (!settings.savedControlPath.empty()) settings.controlFilePath = settings.savedControlPath;
}

void applyServiceProfile() {
    // The enum's value indexes serviceNames, so the two lists must stay in step.
    settings.serviceName = wordFor(valueNames.serviceNames, static_cast<int>(settings.service));
    switch (settings.service) {
    case ServiceType::ITT:
        settings.emulation = EmulationFamily::NONE;
        settings.baud = 300;
        settings.halfDuplex = true;
        settings.addLineFeed = true;
        settings.mailString = "\r\n:SEND MESSAGES\r\n";
        // Choosing the interactive number makes ITT full duplex, overriding the half duplex set
        // above.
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
        // LNKW keeps the VT100 family but is half duplex, adds line feeds and does not log on by
        // itself.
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
    // Set after the switch, so every network gets it, UNKNOWN included.
    settings.atDelay = networkAtDelay;
}

void applyHayes2400Profile() {
    // Nothing changes unless the modem is a Hayes 2400; its init string is the program-lifetime
    // hayes2400InitString.
    if (!settings.hayes2400) return;
    settings.answerInitString = "ATE1S0=1";
    settings.initString = settings.hayes2400InitString;
    settings.halfDuplex = true;
    settings.addLineFeed = true;
}
