/*
 * Tests the session settings and call state. It covers their defaults and what resetPassDefaults
 * keeps or clears between passes. It also covers the service, network and Hayes 2400 profiles, and
 * how prepareForDialing handles attention, line feeds, modem commands and the file to send. Last,
 * it checks the capacities the fields are cut to. Each test starts from ProgramTest's state with a
 * ScriptedUser at the keyboard and a fake file device holding REPORT.TXT and NOTES.TXT. Every
 * prompt reads its keys from the script, and every screen shown while waiting can be searched.
 * TearDown fails any test that left scripted keys unread.
 */
#include "modem/call_preparation.h"
#include "modem/pass_reset.h"
#include "records/session_settings.h"

#include <gtest/gtest.h>

#include "program_test.h"

#include <string>

#include "console/keyboard.h"
#include "console/windows.h"
#include "fake_file_device.h"
#include "scripted_user.h"
#include "files/file_search.h"
#include "transfer/text_send.h"

namespace {

class SessionSettingsTest : public ProgramTest {
protected:
    ScriptedUser user;
    FakeFileDevice files;

    void SetUp() override {
        ProgramTest::SetUp();
        // Installed before anything can prompt, so every wait for a key draws on the script or
        // throws.
        user.install();
        files.files = {{"REPORT.TXT", "report\r\n"}, {"NOTES.TXT", "notes\r\n"}};
        setFileDevice(&files);
        setFileSearchVariables({}, true);
    }

    void TearDown() override {
        // Fails the test if the script still holds keys or the keyboard ran dry.
        user.uninstall();
        ProgramTest::TearDown();
    }
};

// The values a fresh program starts from, both the settings and the call state.
TEST_F(SessionSettingsTest, StartsFromTheDocumentedDefaults) {
    const SessionSettings& s = settings;
    EXPECT_EQ(s.service, ServiceType::UNKNOWN);
    EXPECT_EQ(s.attention, "\r");
    EXPECT_EQ(s.promptChars, std::string_view(":@=!?>\x11("));
    EXPECT_TRUE(s.autoLogon);
    EXPECT_TRUE(s.mailString.empty());
    EXPECT_EQ(s.modemKind, ModemKind::AUTO);
    EXPECT_TRUE(s.modemTakesCommands);
    EXPECT_EQ(s.initString, "ATE1");
    EXPECT_EQ(s.answerInitString, "ATE1S0=1");
    EXPECT_EQ(s.hayes2400InitString, "ATE1L1");
    EXPECT_EQ(s.dialPrefix, "ATDT");
    EXPECT_EQ(s.hangupCommand, "ATH");
    EXPECT_EQ(s.dialTries, 2);
    EXPECT_EQ(s.atDelay, 100);
    EXPECT_EQ(s.port, 0);
    EXPECT_EQ(s.baud, 1200);
    EXPECT_EQ(s.baudText, "1200");
    EXPECT_EQ(s.dataBits, 8);
    EXPECT_EQ(s.stopBits, 1);
    EXPECT_EQ(s.parity, Parity::NONE);
    EXPECT_EQ(s.handshake, HandshakeMode::XON_XOFF);
    EXPECT_EQ(s.emulation, EmulationFamily::VT100);
    EXPECT_EQ(s.lineDelay, 10);
    EXPECT_EQ(s.logFileName, "LINKWELL.LOG");
    EXPECT_EQ(s.logTempName, "LINKWELL.$$$");
    EXPECT_EQ(s.logSaveName, "LINKWELL.SAV");
    EXPECT_EQ(s.printerName, "PRN");
    EXPECT_EQ(s.fk1Label, "      ");
    EXPECT_EQ(s.fk2Label, "      ");
    EXPECT_EQ(s.controlFileName, "LINKWELL.SYS");
    EXPECT_EQ(s.controlFilePath, "LINKWELL.SYS");
    EXPECT_TRUE(callState.running);
    EXPECT_TRUE(callState.proceed);
    EXPECT_EQ(callState.portOpenStatus, 1);
    EXPECT_FALSE(callState.xonReady);
}

// The first group of fields survives resetPassDefaults, and the second goes back to its defaults.
// A later resetProgramDefaults gives the first group back its defaults too.
TEST_F(SessionSettingsTest, SecondPassKeepsOnlyProgramLifetimeFields) {
    // Program-lifetime fields as a first pass might leave them.
    settings.baud = 300;
    settings.port = 1;
    settings.printerEnabled = true;
    settings.printerName = "OUT.PRN";
    settings.dialTries = 5;
    settings.xmodemCrc = true;
    settings.hangupByDtr = true;
    settings.logAtConnect = true;
    settings.mailString = "\r\n:SEND MESSAGES\r\n";
    settings.scriptDialed = true;
    settings.controlFileName = "MY.SYS";
    settings.controlFilePath = "C:\\HOST\\MY.SYS";
    // Per-pass fields changed by the first pass's statements.
    settings.service = ServiceType::CIS;
    settings.serviceName = "CompuServe";
    settings.phoneNumber = "5551234";
    settings.network = NetworkType::TYMNET;
    settings.attention = "A";
    settings.userId = "7000,1\r";
    settings.autoLogon = false;
    settings.modemKind = ModemKind::DIRECT;
    settings.hayes2400 = true;
    settings.initString = "ATE1L1";
    settings.atDelay = 250;
    settings.baudText = "300";
    settings.dataBits = 7;
    settings.parity = Parity::EVEN;
    settings.handshake = HandshakeMode::RTS_CTS;
    settings.halfDuplex = true;
    settings.addLineFeed = true;
    settings.emulation = EmulationFamily::NONE;
    settings.graphics = true;
    settings.charset = Charset::UTF8;
    settings.fullScreen = true;
    settings.lineDelay = 50;
    settings.logFileName = "CALL.LOG";
    settings.appendLog = true;
    settings.sendFileName = "REPORT.TXT";
    settings.fk1Label = "MAIL  ";
    settings.fk1String = "MAIL\r";

    resetPassDefaults();

    // A default-built SessionSettings gives the expected atDelay, instead of a literal.
    const SessionSettings defaults;
    const SessionSettings& s = settings;
    EXPECT_EQ(s.baud, 300);
    EXPECT_EQ(s.port, 1);
    EXPECT_TRUE(s.printerEnabled);
    EXPECT_EQ(s.printerName, "OUT.PRN");
    EXPECT_EQ(s.dialTries, 5);
    EXPECT_TRUE(s.xmodemCrc);
    EXPECT_TRUE(s.hangupByDtr);
    EXPECT_TRUE(s.logAtConnect);
    EXPECT_EQ(s.mailString, "\r\n:SEND MESSAGES\r\n");
    EXPECT_TRUE(s.scriptDialed);
    EXPECT_EQ(s.controlFileName, "MY.SYS");
    EXPECT_EQ(s.controlFilePath, "C:\\HOST\\MY.SYS");

    EXPECT_EQ(s.service, ServiceType::UNKNOWN);
    EXPECT_TRUE(s.serviceName.empty());
    EXPECT_TRUE(s.phoneNumber.empty());
    EXPECT_EQ(s.network, NetworkType::UNKNOWN);
    EXPECT_EQ(s.attention, "\r");
    EXPECT_TRUE(s.userId.empty());
    EXPECT_TRUE(s.autoLogon);
    EXPECT_EQ(s.modemKind, ModemKind::AUTO);
    EXPECT_FALSE(s.hayes2400);
    EXPECT_EQ(s.initString, "ATE1");
    EXPECT_EQ(s.atDelay, defaults.atDelay);
    EXPECT_EQ(s.baudText, "1200");
    EXPECT_EQ(s.dataBits, 8);
    EXPECT_EQ(s.parity, Parity::NONE);
    EXPECT_EQ(s.handshake, HandshakeMode::XON_XOFF);
    EXPECT_FALSE(s.halfDuplex);
    EXPECT_FALSE(s.addLineFeed);
    EXPECT_EQ(s.emulation, EmulationFamily::VT100);
    EXPECT_FALSE(s.graphics);
    EXPECT_EQ(s.charset, Charset::CP437);
    EXPECT_FALSE(s.fullScreen);
    EXPECT_EQ(s.lineDelay, 10);
    EXPECT_EQ(s.logFileName, "LINKWELL.LOG");
    EXPECT_FALSE(s.appendLog);
    EXPECT_TRUE(s.sendFileName.empty());
    EXPECT_EQ(s.fk1Label, "      ");
    EXPECT_TRUE(s.fk1String.empty());

    // A new start of the program gives the program-lifetime fields back their defaults.
    resetProgramDefaults();
    EXPECT_EQ(s.baud, 1200);
    EXPECT_EQ(s.port, 0);
    EXPECT_FALSE(s.printerEnabled);
    EXPECT_EQ(s.printerName, "PRN");
    EXPECT_EQ(s.dialTries, 2);
    EXPECT_FALSE(s.logAtConnect);
    EXPECT_TRUE(s.mailString.empty());
    EXPECT_FALSE(s.scriptDialed);
    EXPECT_EQ(s.controlFileName, "LINKWELL.SYS");
}

// resetPassDefaults clears every per-call flag and counter, sets proceed true and portOpenStatus
// to 1, and leaves running and xonReady as they were.
TEST_F(SessionSettingsTest, PassResetClearsPassFlagsButNotRunningOrXonReady) {
    CallState& c = callState;
    c.running = false;  // as the last pass of the program leaves it
    c.xonReady = true;
    c.proceed = false;
    c.exitRequested = c.leaveLineUp = c.callConnected = c.online = true;
    c.goingBackOnline = c.otherRequested = c.menuAsked = c.fileSendActive = true;
    c.interactiveChosen = c.rxDisplayOn = c.loggingOn = c.printingOn = true;
    c.keySet = 1;
    c.idleCount = 40;
    c.portOpenStatus = 0;
    resetPassDefaults();
    EXPECT_FALSE(callState.running);
    EXPECT_TRUE(callState.xonReady);
    EXPECT_TRUE(callState.proceed);
    EXPECT_FALSE(callState.exitRequested);
    EXPECT_FALSE(callState.leaveLineUp);
    EXPECT_FALSE(callState.callConnected);
    EXPECT_FALSE(callState.online);
    EXPECT_FALSE(callState.goingBackOnline);
    EXPECT_FALSE(callState.otherRequested);
    EXPECT_FALSE(callState.menuAsked);
    EXPECT_FALSE(callState.fileSendActive);
    EXPECT_FALSE(callState.interactiveChosen);
    EXPECT_EQ(callState.keySet, 0);
    EXPECT_EQ(callState.idleCount, 0);
    EXPECT_FALSE(callState.rxDisplayOn);
    EXPECT_EQ(callState.portOpenStatus, 1);
    EXPECT_FALSE(callState.loggingOn);
    EXPECT_FALSE(callState.printingOn);
}

// With no saved path, the reset leaves MYCALL.TEL in place. Once savedControlPath is set, the
// reset copies it back into controlFilePath and keeps the saved copy.
TEST_F(SessionSettingsTest, PassResetPutsTheMainControlFileBackWhileATelFileIsInUse) {
    settings.controlFilePath = "MYCALL.TEL";
    resetPassDefaults();
    EXPECT_EQ(settings.controlFilePath, "MYCALL.TEL");

    settings.savedControlPath = "C:\\HOST\\LINKWELL.SYS";
    resetPassDefaults();
    EXPECT_EQ(settings.controlFilePath, "C:\\HOST\\LINKWELL.SYS");
    EXPECT_EQ(settings.savedControlPath, "C:\\HOST\\LINKWELL.SYS");
}

// The reset must close the window and the send file from the last call: the open count drops to 0,
// textSend.file becomes NO_FILE, and fileSendActive is cleared.
TEST_F(SessionSettingsTest, PassResetReleasesWindowsAndTheSendFileOfTheLastCall) {
    ASSERT_EQ(openWindow(0, 1, 5, ATTR_TEXT, 1, true), 1);
    settings.sendFileName = "REPORT.TXT";
    ASSERT_EQ(openSendFile(), 1);
    ASSERT_EQ(files.openCount(), 1u);

    resetPassDefaults();

    EXPECT_FALSE(windows[0].inUse);
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_EQ(textSend.file, NO_FILE);
    EXPECT_FALSE(callState.fileSendActive);
}

struct ServiceCase {
    ServiceType service;
    bool interactive;
    std::string_view name;
    EmulationFamily emulation;
    std::uint16_t baud;
    bool halfDuplex;
    bool addLineFeed;
    bool autoLogon;
    std::string_view mail;
};

// Each case starts from fresh defaults. The expected speed is 300 for the telex services and 1200
// otherwise, but baudText stays "1200" either way. ITT alone turns half duplex off when
// interactive service was chosen, and LNKW alone turns auto logon off.
TEST_F(SessionSettingsTest, ServiceProfileSetsEachServicesBehaviour) {
    using S = ServiceType;
    using E = EmulationFamily;
    const std::string_view ittMail = "\r\n:SEND MESSAGES\r\n";
    const ServiceCase cases[] = {
        {S::ITT, false, "ITT", E::NONE, 300, true, true, true, ittMail},
        {S::ITT, true, "ITT", E::NONE, 300, false, true, true, ittMail},
        {S::RCA, false, "RCA", E::NONE, 300, true, true, true, ""},
        {S::MCI, false, "MCI", E::VT100, 1200, false, false, true, ""},
        {S::CIS, false, "CompuServe", E::VT100, 1200, false, false, true, ""},
        {S::UNIX, false, "Unix", E::VT100, 1200, false, false, true, ""},
        {S::STD, false, "Remote System", E::VT100, 1200, false, false, true, ""},
        {S::OAG, false, "OAG", E::VT100, 1200, false, false, true, ""},
        {S::ESL, false, "EasyLink", E::VT100, 1200, false, false, true, ""},
        {S::SOU, false, "Source", E::VT100, 1200, false, false, true, ""},
        {S::ONT, false, "Ontyme", E::VT100, 1200, false, false, true, ""},
        {S::LNKW, false, "Linkwell", E::VT100, 1200, true, true, false, ""},
    };
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgramDefaults();
        resetPassDefaults();
        // Starts from an emulation other than the expected one, so the check proves the profile
        // sets it.
        settings.emulation = c.emulation == E::NONE ? E::VIDTEX : E::NONE;
        callState.interactiveChosen = c.interactive;
        settings.service = c.service;
        applyServiceProfile();
        EXPECT_EQ(settings.serviceName, c.name);
        EXPECT_EQ(settings.emulation, c.emulation);
        EXPECT_EQ(settings.baud, c.baud);
        EXPECT_EQ(settings.baudText, "1200");
        EXPECT_EQ(settings.halfDuplex, c.halfDuplex);
        EXPECT_EQ(settings.addLineFeed, c.addLineFeed);
        EXPECT_EQ(settings.autoLogon, c.autoLogon);
        EXPECT_EQ(settings.mailString, c.mail);
    }
}

// The ITT profile's 300 baud and mail string survive the pass reset, as program-lifetime fields.
// baudText keeps "1200".
TEST_F(SessionSettingsTest, TelexSpeedOutlivesThePassButItsTextDoesNot) {
    settings.service = ServiceType::ITT;
    applyServiceProfile();
    resetPassDefaults();
    EXPECT_EQ(settings.baud, 300);
    EXPECT_EQ(settings.baudText, "1200");
    EXPECT_EQ(settings.mailString, "\r\n:SEND MESSAGES\r\n");
}

struct NetworkCase {
    NetworkType network;
    std::string_view attention;
    std::string_view terminalId;
};

// Each case starts with attention "\r\x03" and terminal "VT\r". A known network replaces both,
// UNKNOWN leaves them, and every case sets atDelay to 250.
TEST_F(SessionSettingsTest, NetworkProfileReplacesAttentionAndTerminal) {
    const NetworkCase cases[] = {
        {NetworkType::TYMNET, "A", ""},
        {NetworkType::TELENET, "\r\r", "D1\r"},
        {NetworkType::UNINET, "\r.\r", ""},
        {NetworkType::UNKNOWN, "\r\x03", "VT\r"},  // as ATTEN and TERM left them
    };
    for (const NetworkCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.network));
        resetPassDefaults();
        // The pass default attention is "\r", so this gives "\r\x03".
        settings.attention.append("\x03");  // ATTEN ^C
        settings.terminalId = "VT\r";
        settings.network = c.network;
        applyNetworkProfile();
        EXPECT_EQ(settings.attention, c.attention);
        EXPECT_EQ(settings.terminalId, c.terminalId);
        EXPECT_EQ(settings.atDelay, 250);
    }
}

// With hayes2400 false nothing changes. With it true, both init strings, half duplex and the line
// feed are set, and modemKind stays ANSWER.
TEST_F(SessionSettingsTest, Hayes2400ProfileAppliesOnlyToAHayes2400) {
    settings.initString = "ATZ";
    settings.answerInitString = "ATS0=2";
    applyHayes2400Profile();
    EXPECT_EQ(settings.initString, "ATZ");
    EXPECT_EQ(settings.answerInitString, "ATS0=2");
    EXPECT_FALSE(settings.halfDuplex);
    EXPECT_FALSE(settings.addLineFeed);

    settings.hayes2400 = true;
    settings.modemKind = ModemKind::ANSWER;
    applyHayes2400Profile();
    EXPECT_EQ(settings.initString, "ATE1L1");
    EXPECT_EQ(settings.answerInitString, "ATE1S0=1");
    EXPECT_TRUE(settings.halfDuplex);
    EXPECT_TRUE(settings.addLineFeed);
    EXPECT_EQ(settings.modemKind, ModemKind::ANSWER);
}

// The UNKNOWN service the reset leaves becomes STD, named "Remote System", with the attention left
// at "\r".
TEST_F(SessionSettingsTest, CallWithoutServiceIsMadeAsRemoteSystem) {
    prepareForDialing();
    EXPECT_EQ(settings.service, ServiceType::STD);
    EXPECT_EQ(settings.serviceName, "Remote System");
    EXPECT_EQ(settings.attention, "\r");
}

// The name is cut to 35 characters on assignment, and prepareForDialing keeps a name already given
// for STD.
TEST_F(SessionSettingsTest, UnknownServiceNameGivenBySERVICStays) {
    settings.service = ServiceType::STD;
    settings.serviceName = "MY BULLETIN BOARD SYSTEM WITH A VERY LONG NAME";
    EXPECT_EQ(settings.serviceName, "MY BULLETIN BOARD SYSTEM WITH A VER");
    prepareForDialing();
    EXPECT_EQ(settings.serviceName, "MY BULLETIN BOARD SYSTEM WITH A VER");
}

struct AttentionCase {
    ServiceType service;
    NetworkType network;
    std::uint16_t baud;
    std::string_view before;
    std::string_view after;
};

// From the cases: with no network, CIS turns an attention that starts with CR into "\x03", and
// UNIX into "\x04". MCI at 300 baud makes it "\r\r". Any other start, a network, an empty
// attention or another service leaves it as it was.
TEST_F(SessionSettingsTest, DialingPreparationChoosesTheServicesAttention) {
    using S = ServiceType;
    using N = NetworkType;
    const AttentionCase cases[] = {
        {S::CIS, N::UNKNOWN, 1200, "\r", "\x03"},
        {S::CIS, N::UNKNOWN, 1200, "\rXYZ", "\x03"},  // only the first character counts
        {S::CIS, N::UNKNOWN, 1200, "X\r", "X\r"},
        {S::CIS, N::TYMNET, 1200, "A", "A"},
        {S::CIS, N::TYMNET, 1200, "\r", "\r"},
        {S::CIS, N::UNKNOWN, 1200, "", ""},
        {S::UNIX, N::UNKNOWN, 1200, "\r", "\x04"},
        {S::UNIX, N::TELENET, 1200, "\r\r", "\r\r"},
        {S::MCI, N::UNKNOWN, 300, "\r", "\r\r"},
        {S::MCI, N::UNKNOWN, 1200, "\r", "\r"},
        {S::STD, N::UNKNOWN, 300, "\r", "\r"},
        {S::LNKW, N::UNKNOWN, 1200, "\r", "\r"},
    };
    for (const AttentionCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.service)) + " " + std::string(c.before));
        resetPassDefaults();
        settings.service = c.service;
        settings.network = c.network;
        settings.baud = c.baud;
        settings.attention = c.before;
        prepareForDialing();
        EXPECT_EQ(settings.attention, c.after);
    }
}

// In half duplex each call appends a line feed to every non-empty answer, so two calls give two
// line feeds.
TEST_F(SessionSettingsTest, HalfDuplexLogOnAnswersGetALineFeedEachTime) {
    settings.service = ServiceType::STD;
    settings.halfDuplex = true;
    settings.userId = "ABC\r";
    settings.password = "SECRET\r";
    prepareForDialing();
    EXPECT_EQ(settings.userId, "ABC\r\n");
    EXPECT_EQ(settings.password, "SECRET\r\n");
    prepareForDialing();
    EXPECT_EQ(settings.userId, "ABC\r\n\n");
    EXPECT_EQ(settings.password, "SECRET\r\n\n");
}

TEST_F(SessionSettingsTest, LineFeedIsNotAddedWhereItDoesNotBelong) {
    // Empty answers stay empty.
    settings.service = ServiceType::STD;
    settings.halfDuplex = true;
    prepareForDialing();
    EXPECT_TRUE(settings.userId.empty());
    EXPECT_TRUE(settings.password.empty());

    // Full duplex.
    resetPassDefaults();
    settings.service = ServiceType::STD;
    settings.userId = "ABC\r";
    prepareForDialing();
    EXPECT_EQ(settings.userId, "ABC\r");

    // A telex answer-back already ends in CR LF (a file is pending, so nothing is asked).
    resetPassDefaults();
    // The RCA profile makes the call half duplex, yet an answer already ending in CR LF gets no
    // further line feed.
    settings.service = ServiceType::RCA;
    applyServiceProfile();
    settings.userId = "12345 LWELL\r\n";
    settings.sendFileName = "REPORT.TXT";
    callState.fileSendActive = true;
    prepareForDialing();
    EXPECT_EQ(settings.userId, "12345 LWELL\r\n");
}

// userId holds 35 characters: 34 U plus CR fills it and leaves no room for the line feed, while 33
// U plus CR plus LF fits. password holds 62: 61 P plus CR fills it.
TEST_F(SessionSettingsTest, LineFeedIsCutAtTheFieldCapacity) {
    settings.service = ServiceType::STD;
    settings.halfDuplex = true;
    settings.userId = std::string(34, 'U') + "\r";
    settings.password = std::string(61, 'P') + "\r";
    prepareForDialing();
    EXPECT_EQ(settings.userId, std::string(34, 'U') + "\r");
    EXPECT_EQ(settings.password, std::string(61, 'P') + "\r");
    settings.userId = std::string(33, 'U') + "\r";
    prepareForDialing();
    EXPECT_EQ(settings.userId, std::string(33, 'U') + "\r\n");
}

// The ITT profile with interactive chosen gives full duplex with a line feed. prepareForDialing
// with a pending file then turns the line feed off as well.
TEST_F(SessionSettingsTest, InteractiveIttCallGoesFullDuplex) {
    callState.interactiveChosen = true;
    settings.service = ServiceType::ITT;
    applyServiceProfile();
    EXPECT_FALSE(settings.halfDuplex);
    EXPECT_TRUE(settings.addLineFeed);
    settings.sendFileName = "REPORT.TXT";
    callState.fileSendActive = true;
    prepareForDialing();
    EXPECT_FALSE(settings.halfDuplex);
    EXPECT_FALSE(settings.addLineFeed);
}

// Each case starts from the opposite value. prepareForDialing sets true for AUTO and ANSWER and
// false for ACOUSTIC and DIRECT.
TEST_F(SessionSettingsTest, ModemTakesCommandsOnlyWhenDialingOrAnswering) {
    const std::pair<ModemKind, bool> cases[] = {
        {ModemKind::AUTO, true},
        {ModemKind::ANSWER, true},
        {ModemKind::ACOUSTIC, false},
        {ModemKind::DIRECT, false},
    };
    for (const auto& [kind, takesCommands] : cases) {
        SCOPED_TRACE(static_cast<int>(kind));
        settings.modemKind = kind;
        settings.modemTakesCommands = !takesCommands;
        prepareForDialing();
        EXPECT_EQ(settings.modemTakesCommands, takesCommands);
    }
}

// No keys are scripted, so any prompt would throw; the file must open without one.
TEST_F(SessionSettingsTest, PendingFileIsOpenedWithoutAQuestion) {
    settings.service = ServiceType::CIS;
    settings.sendFileName = "NOTES.TXT";
    callState.fileSendActive = true;
    prepareForDialing();
    EXPECT_TRUE(callState.fileSendActive);
    ASSERT_NE(textSend.file, NO_FILE);
    EXPECT_EQ(files.nameOf(textSend.file), "NOTES.TXT");
}

// The notice is dismissed with Esc, and the name typed at the question is upper-cased before it is
// opened. Exactly one file is left open.
TEST_F(SessionSettingsTest, PendingFileThatIsMissingIsAskedForAgain) {
    settings.service = ServiceType::CIS;
    settings.sendFileName = "GONE.TXT";
    callState.fileSendActive = true;
    user.press({KEY_ESC});            // the "File not found" notice
    user.press("notes.txt");          // the new name, typed in lower case
    user.press({KEY_ENTER});
    prepareForDialing();
    EXPECT_TRUE(user.wasShown("    File not found: GONE.TXT"));
    EXPECT_TRUE(user.wasShown("       File to send: "));
    EXPECT_TRUE(callState.fileSendActive);
    EXPECT_EQ(settings.sendFileName, "NOTES.TXT");
    ASSERT_NE(textSend.file, NO_FILE);
    EXPECT_EQ(files.nameOf(textSend.file), "NOTES.TXT");
    EXPECT_EQ(files.openCount(), 1);
}

// Esc at both the notice and the question drops the send altogether.
TEST_F(SessionSettingsTest, PendingFileThatIsMissingAndNotReplacedIsDropped) {
    settings.service = ServiceType::CIS;
    settings.sendFileName = "GONE.TXT";
    callState.fileSendActive = true;
    user.press({KEY_ESC, KEY_ESC});  // the notice, then the question
    prepareForDialing();
    EXPECT_FALSE(callState.fileSendActive);
    EXPECT_EQ(textSend.file, NO_FILE);
    EXPECT_EQ(files.openCount(), 0);
}

// No keys are scripted; a full-duplex CIS call with nothing pending asks nothing.
TEST_F(SessionSettingsTest, NoFileAskedForAFullDuplexCallWithoutAPendingSend) {
    settings.service = ServiceType::CIS;
    prepareForDialing();
    EXPECT_FALSE(callState.fileSendActive);
    EXPECT_EQ(textSend.file, NO_FILE);
}

// A telex call with nothing pending asks for a file. Naming one that exists skips the interactive
// question, even with an interactive number set, and the call stays half duplex.
TEST_F(SessionSettingsTest, TelexCallAsksForAFileToSend) {
    settings.service = ServiceType::ITT;
    applyServiceProfile();
    settings.interactiveNumber = "5559999";
    user.press("REPORT.TXT");
    user.press({KEY_ENTER});
    prepareForDialing();
    EXPECT_TRUE(user.wasShown("       Name of file to send (RET if none): "));
    EXPECT_FALSE(user.wasShown("interactive"));
    EXPECT_TRUE(callState.fileSendActive);
    EXPECT_FALSE(callState.interactiveChosen);
    EXPECT_TRUE(settings.halfDuplex);
    ASSERT_NE(textSend.file, NO_FILE);
    EXPECT_EQ(files.nameOf(textSend.file), "REPORT.TXT");
}

// The not-found notice is dismissed and the same question comes back until NOTES.TXT is found.
TEST_F(SessionSettingsTest, TelexCallRepeatsTheFileQuestionUntilAFileIsFound) {
    settings.service = ServiceType::RCA;
    applyServiceProfile();
    user.press("NOPE.TXT");
    user.press({KEY_ENTER, KEY_ESC});  // the "File not found" notice
    user.press("NOTES.TXT");
    user.press({KEY_ENTER});
    prepareForDialing();
    EXPECT_TRUE(callState.fileSendActive);
    EXPECT_EQ(settings.sendFileName, "NOTES.TXT");
}

struct InteractiveCase {
    ServiceType service;
    std::string_view number;
    std::string_view keys;  // "\r" Enter, "\x1b" Esc
    bool chosen;
    bool halfDuplexAfter;
};

// Enter at the file question means no file; the following keys answer the interactive question. In
// "\rxN" the x is read and the N decides no. With "\x1bY", Esc leaves the file question and Y
// chooses. With no interactive number only the file question is asked. RCA keeps half duplex even
// when chosen.
TEST_F(SessionSettingsTest, TelexCallWithoutAFileOffersTheInteractiveService) {
    const InteractiveCase cases[] = {
        {ServiceType::ITT, "5559999", "\ry", true, false},
        {ServiceType::ITT, "5559999", "\rxN", false, true},
        {ServiceType::ITT, "5559999", "\x1bY", true, false},
        {ServiceType::ITT, "", "\r", false, true},  // no interactive number: no question
        {ServiceType::RCA, "5559999", "\rY", true, true},  // only ITT goes full duplex
    };
    for (const InteractiveCase& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + std::string(c.keys));
        resetPassDefaults();
        // Cleared so wasShown sees only this case's screens.
        user.shownRows.clear();
        settings.service = c.service;
        applyServiceProfile();
        settings.interactiveNumber = c.number;
        user.press(c.keys);
        prepareForDialing();
        // Every scripted key must have been read.
        EXPECT_TRUE(user.pending.empty());
        EXPECT_EQ(user.wasShown("       Want to use interactive service? "), !c.number.empty());
        EXPECT_FALSE(callState.fileSendActive);
        EXPECT_EQ(callState.interactiveChosen, c.chosen);
        EXPECT_EQ(settings.halfDuplex, c.halfDuplexAfter);
        EXPECT_EQ(textSend.file, NO_FILE);
    }
}

// A missing pending telex file shows "File not found" and then "Couldn't find file", each
// dismissed with Esc. No question is asked and the send is dropped.
TEST_F(SessionSettingsTest, TelexPendingFileThatIsMissingIsReportedNotAskedFor) {
    settings.service = ServiceType::ITT;
    applyServiceProfile();
    settings.interactiveNumber = "5559999";
    settings.sendFileName = "GONE.TXT";
    callState.fileSendActive = true;
    // "File not found", then "Couldn't find file"; neither question is asked.
    user.press({KEY_ESC, KEY_ESC});
    prepareForDialing();
    EXPECT_TRUE(user.wasShown("       Couldn't find file: GONE.TXT"));
    EXPECT_FALSE(user.wasShown("Name of file to send"));
    EXPECT_FALSE(callState.fileSendActive);
    EXPECT_FALSE(callState.interactiveChosen);
    EXPECT_EQ(textSend.file, NO_FILE);
}

// An unreadable file gives the sender's notice and "Couldn't read file", never the not-found
// texts, and the send is dropped.
TEST_F(SessionSettingsTest, TelexPendingFileThatCannotBeReadIsReportedAsUnreadable) {
    settings.service = ServiceType::ITT;
    applyServiceProfile();
    files.files["LOCKED.TXT"] = "secret";
    files.unreadable.insert("LOCKED.TXT");
    settings.sendFileName = "LOCKED.TXT";
    callState.fileSendActive = true;
    user.press({KEY_ESC, KEY_ESC});  // the sender's notice, then the call's
    prepareForDialing();
    EXPECT_TRUE(user.wasShown("       Couldn't read file: LOCKED.TXT"));
    EXPECT_FALSE(user.wasShown("File not found"));
    EXPECT_FALSE(user.wasShown("Couldn't find file"));
    EXPECT_FALSE(callState.fileSendActive);
}

// Each assignment cuts the text to the field's capacity: 35, 63, 63, 32, 35, 62, 127 and 16
// characters, five for baudText, 64 for the send file name, six for a key label and 83 for the
// control file path.
TEST_F(SessionSettingsTest, FieldsAreCutToTheirCapacities) {
    const std::string longText(200, 'X');
    settings.serviceName = longText;
    settings.phoneNumber = longText;
    settings.interactiveNumber = longText;
    settings.attention = longText;
    settings.userId = longText;
    settings.password = longText;
    settings.logonString = longText;
    settings.promptChars = longText;
    settings.baudText = "115200";
    settings.sendFileName = longText;
    settings.fk1Label = "MAILBOX";
    settings.controlFilePath = longText;
    EXPECT_EQ(settings.serviceName.size(), 35u);
    EXPECT_EQ(settings.phoneNumber.size(), 63u);
    EXPECT_EQ(settings.interactiveNumber.size(), 63u);
    EXPECT_EQ(settings.attention.size(), 32u);
    EXPECT_EQ(settings.userId.size(), 35u);
    EXPECT_EQ(settings.password.size(), 62u);
    EXPECT_EQ(settings.logonString.size(), 127u);
    EXPECT_EQ(settings.promptChars.size(), 16u);
    EXPECT_EQ(settings.baudText, "11520");
    EXPECT_EQ(settings.sendFileName.size(), 64u);
    EXPECT_EQ(settings.fk1Label, "MAILBO");
    EXPECT_EQ(settings.controlFilePath.size(), 83u);
}

}  // namespace
