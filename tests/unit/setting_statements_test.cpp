// The statements that set session settings, run through the control-file
// reader from a small script.
#include <gtest/gtest.h>

#include "program_test.h"

#include <ostream>
#include <string>

#include "records/session_settings.h"
#include "script/statement_values.h"
#include "script_fixture.h"

namespace {

// Renders an integer field as decimal text so every case compares one std::string, e.g.
// settings.port holding 1 becomes "1".
std::string number(int value) {
    return std::to_string(value);
}

// Renders a bool as "on" or "off". Cases that check two flags join them, so "onoff" means the
// first is true and the second false.
std::string flag(bool value) {
    return value ? "on" : "off";
}

// One field after a script has run; the field is shown as text.
struct FieldCase {
    // Also becomes the gtest case name through caseName. It must be unique within its
    // instantiation and use only characters gtest accepts in test names.
    const char* name;
    // Whole text of MAIN.SYS, with each statement ending in a newline. Several statements let a
    // case show whether a later one overrides or keeps what an earlier one set.
    const char* script;
    // A plain function pointer, filled from captureless lambdas converted with unary plus. It
    // reads the shared settings or callState only after run has finished.
    std::string (*field)();
    // Compared exactly, including trailing "\r" or "\r\n" and space padding.
    std::string expected;
};

// Found by argument-dependent lookup, so gtest failure output shows the case name instead of a
// byte dump of the struct.
void PrintTo(const FieldCase& fieldCase, std::ostream* out) {
    *out << fieldCase.name;
}

// Combines the script environment (files, run, settings, callState) with one FieldCase per
// generated test.
class SettingStatementTest : public ScriptFixture,
                             public ::testing::WithParamInterface<FieldCase> {};

// Each case replaces MAIN.SYS in the fixture's file map, runs it once, then reads one rendered
// field.
TEST_P(SettingStatementTest, SetsTheField) {
    files.files["MAIN.SYS"] = GetParam().script;
    run("MAIN.SYS");
    // The script is streamed on failure so the statements behind a wrong value are visible.
    EXPECT_EQ(GetParam().field(), GetParam().expected) << GetParam().script;
}

// Returns the case's own name for gtest to use as the test name.
std::string caseName(const ::testing::TestParamInfo<FieldCase>& info) {
    return info.param.name;
}

// Serial line statements. PORT uses only the first digit: "PORT 21" gives the same 1 as "PORT 2".
// BAUD 38400 is expected to stay 38400, although statementNumber below turns that text into 38400
// - 65536. The baud text is uppercased and cut to five characters, while the baud number stops at
// the first non-digit, so "2400baud" gives "2400B" and 2400. An empty BAUD keeps the text "1200".
INSTANTIATE_TEST_SUITE_P(
    Line, SettingStatementTest,
    ::testing::Values(
        FieldCase{"Port2IsCom2", "PORT 2\n", +[] { return number(settings.port); }, "1"},
        FieldCase{"Port3IsCom1", "PORT COM2\nPORT 3\n", +[] { return number(settings.port); }, "0"},
        FieldCase{"PortOnlyFirstDigitCounts", "PORT 21\n", +[] { return number(settings.port); }, "1"},
        FieldCase{"PortCom3LeavesIt", "PORT COM2\nPORT COM3\n", +[] { return number(settings.port); }, "1"},
        FieldCase{"PortEmptyLeavesIt", "PORT com2\nPORT\n", +[] { return number(settings.port); }, "1"},
        FieldCase{"StopsEmptyIsOne", "STOPS 2\nSTOPS\n", +[] { return number(settings.stopBits); }, "1"},
        FieldCase{"StopsTwo", "STOPS 2\n", +[] { return number(settings.stopBits); }, "2"},
        FieldCase{"BitsEmptyLeavesThem", "BITS 7\nBITS\n", +[] { return number(settings.dataBits); }, "7"},
        FieldCase{"BitsOtherIsEight", "BITS 7\nBITS 9\n", +[] { return number(settings.dataBits); }, "8"},
        FieldCase{"HandshakeEmptyIsRtsCts", "HANDSH\n",
                  +[] { return number(static_cast<int>(settings.handshake)); }, "1"},
        FieldCase{"HandshakeXonByPrefix", "HANDSH CTS\nHANDSHAKE xonxoff\n",
                  +[] { return number(static_cast<int>(settings.handshake)); }, "0"},
        FieldCase{"ParityExact", "PARITY even\n", +[] { return number(static_cast<int>(settings.parity)); }, "2"},
        FieldCase{"ParityUnknownLeavesIt", "PARITY ZERO\nPARITY MARK\n",
                  +[] { return number(static_cast<int>(settings.parity)); }, "4"},
        FieldCase{"BaudKeepsAllSixteenBits", "BAUD 38400\n", +[] { return number(settings.baud); }, "38400"},
        FieldCase{"BaudTextIsCutToFive", "BAUD 2400baud\n", +[] { return settings.baudText.str(); }, "2400B"},
        FieldCase{"BaudNumberStopsAtNonDigit", "BAUD 2400baud\n", +[] { return number(settings.baud); }, "2400"},
        FieldCase{"BaudEmptyIsIgnored", "BAUD\n", +[] { return settings.baudText.str(); }, "1200"}),
    caseName);

// Modem and dialing statements. NUMBER and SUFFIX uppercase their value, and SUFFIX, like HANGCO,
// appends "\r". INIT and POSTMO keep case, and NONE in any case clears INIT and INIT2. PREFIX is
// uppercased and cut to 32 characters. TRY -3 is raised to 1, and an empty TRY keeps the earlier
// 5. ATDELAY is stored times ten, so 25 becomes 250.
INSTANTIATE_TEST_SUITE_P(
    Modem, SettingStatementTest,
    ::testing::Values(
        FieldCase{"DirectModemUsesRtsCts", "MODEM DIRECT\n",
                  +[] { return number(static_cast<int>(settings.handshake)); }, "1"},
        FieldCase{"UnknownModemIsAuto", "MODEM ACOUSTIC\nMODEM USR\n",
                  +[] { return number(static_cast<int>(settings.modemKind)); }, "0"},
        FieldCase{"NumberUpperCase", "NUMBER 9,555-1212w\n", +[] { return settings.phoneNumber.str(); }, "9,555-1212W"},
        FieldCase{"SuffixGetsCr", "SUFFIX ;x\n", +[] { return settings.dialSuffix.str(); }, ";X\r"},
        FieldCase{"PrefixCutTo32", "PREFIX atdt0123456789012345678901234567890\n",
                  +[] { return settings.dialPrefix.str(); }, "ATDT0123456789012345678901234567"},
        FieldCase{"InitKeepsCase", "INIT at&f\n", +[] { return settings.initString.str(); }, "at&f"},
        FieldCase{"InitNoneClears", "INIT none\n", +[] { return settings.initString.str(); }, ""},
        FieldCase{"Init2NoneClears", "INIT2 ATX4\nINIT2 NONE\n", +[] { return settings.init2String.str(); }, ""},
        FieldCase{"HangupCommandGetsCr", "HANGCO ath0\n", +[] { return settings.hangupCommand.str(); }, "ath0\r"},
        FieldCase{"PostModemRaw", "POSTMO atz\n", +[] { return settings.postModem.str(); }, "atz"},
        FieldCase{"UseDtrNoIsOff", "USEDTR\nUSEDTR NO\n", +[] { return flag(settings.hangupByDtr); }, "off"},
        FieldCase{"UseDtrEmptyIsOn", "USEDTR\n", +[] { return flag(settings.hangupByDtr); }, "on"},
        FieldCase{"TryAtLeastOnce", "TRY -3\n", +[] { return number(settings.dialTries); }, "1"},
        FieldCase{"TryEmptyIsIgnored", "TRY 5\nTRY\n", +[] { return number(settings.dialTries); }, "5"},
        FieldCase{"AtDelayInTenths", "ATDELAY 25\n", +[] { return number(settings.atDelay); }, "250"}),
    caseName);

// Logon statements. The attention string starts as "\r", and each ATTEN appends to it. A
// two-character caret form appends one control character: "^C" gives "\x03", and "^^" gives "^". A
// three-character caret form is ignored, and an empty ATTEN clears the string. The limit is 32
// characters: "\r" plus 31 digits would reach 32 and is dropped. "\r" plus 30 digits plus "\x03"
// fills 32, so the final CR is dropped. NETWOR TELENET sets attention to "\r\r", TERM to "D1\r"
// and ATDELAY to 250, replacing an earlier ATTEN. NETWORK NONE afterwards leaves everything as it
// was.
INSTANTIATE_TEST_SUITE_P(
    Logon, SettingStatementTest,
    ::testing::Values(
        FieldCase{"AttentionCaretThenCrFollowTheDefault", "ATTEN ^C\nATTEN CR\n",
                  +[] { return settings.attention.str(); }, "\r\x03\r"},
        FieldCase{"AttentionEmptyClears", "ATTEN\nATTEN ^c\nATTENTION RETURN\n",
                  +[] { return settings.attention.str(); }, "\x03\r"},
        FieldCase{"AttentionThreeCharCaretIgnored", "ATTEN ^CX\n", +[] { return settings.attention.str(); }, "\r"},
        FieldCase{"AttentionTwoCaretsGiveOne", "ATTEN ^^\n", +[] { return settings.attention.str(); }, "\r^"},
        FieldCase{"AttentionText", "ATTEN\nATTEN go\nATTEN cr\n", +[] { return settings.attention.str(); }, "go\r"},
        FieldCase{"AttentionTextReaching32Ignored", "ATTEN 1234567890123456789012345678901\n",
                  +[] { return settings.attention.str(); }, "\r"},
        FieldCase{"AttentionFullAt32", "ATTEN 123456789012345678901234567890\nATTEN ^C\nATTEN CR\n",
                  +[] { return settings.attention.str(); }, "\r123456789012345678901234567890\x03"},
        FieldCase{"ServiceUnknownNameIsStd", "SERVIC acme\n",
                  +[] { return number(static_cast<int>(settings.service)) + settings.serviceName.str(); }, "6ACME"},
        FieldCase{"ServiceUnknownNameRunsNoProfile", "EMUL NONE\nSERVICE ACME\n",
                  +[] { return number(static_cast<int>(settings.emulation)); }, "0"},
        FieldCase{"ServiceStdRunsTheProfile", "EMUL NONE\nSERVIC STD\n",
                  +[] { return number(static_cast<int>(settings.emulation)) + settings.serviceName.str(); },
                  "2Remote System"},
        FieldCase{"ServiceByPrefix", "SERVIC CISX\n", +[] { return settings.serviceName.str(); }, "CompuServe"},
        FieldCase{"ServiceEmptyIsUnknown", "SERVIC CIS\nSERVIC\n",
                  +[] { return number(static_cast<int>(settings.service)); }, "0"},
        FieldCase{"NetworkNoneChangesNothing", "NETWOR TELENET\nATTEN ^C\nNETWORK NONE\n",
                  +[] { return number(static_cast<int>(settings.network)) + settings.attention.str(); },
                  "2\r\r\x03"},
        FieldCase{"NetworkAfterAttentionReplacesIt", "ATTEN ^C\nNETWOR TELENET\n",
                  +[] { return settings.attention.str() + settings.terminalId.str() + number(settings.atDelay); },
                  "\r\rD1\r250"},
        FieldCase{"HostGetsCr", "HOST cis\n", +[] { return settings.hostId.str(); }, "cis\r"},
        FieldCase{"HostEmptyIsIgnored", "HOST cis\nHOST\n", +[] { return settings.hostId.str(); }, "cis\r"},
        FieldCase{"TerminalGetsCr", "TERM d1\n", +[] { return settings.terminalId.str(); }, "d1\r"},
        FieldCase{"UserCutTo32PlusCr", "USER 123456789012345678901234567890abcd\n",
                  +[] { return settings.userId.str(); }, "123456789012345678901234567890ab\r"},
        FieldCase{"AnswerBackUpperWithCrLf", "ANSW 123 abc\n", +[] { return settings.userId.str(); }, "123 ABC\r\n"},
        FieldCase{"PasswordKeepsCase", "PASSWORD Se.Cret\n", +[] { return settings.password.str(); }, "Se.Cret\r"},
        FieldCase{"LogonRaw", "LOGON go mail\n", +[] { return settings.logonString.str(); }, "go mail"},
        FieldCase{"PromptAddsFirstCharacter", "PROMPT #x\nPROMPT\n", +[] { return settings.promptChars.str(); },
                  ":@=!?>\x11(#"},
        FieldCase{"PromptIgnoredAt16",
                  "PROMPT a\nPROMPT b\nPROMPT c\nPROMPT d\nPROMPT e\nPROMPT f\nPROMPT g\nPROMPT h\nPROMPT z\n",
                  +[] { return settings.promptChars.str(); }, ":@=!?>\x11(abcdefgh"},
        FieldCase{"FirstCharacter", "FIRST #go\n", +[] { return number(settings.firstChar); }, "35"},
        FieldCase{"FirstEmptyIsNone", "FIRST #\nFIRST\n", +[] { return number(settings.firstChar); }, "0"},
        FieldCase{"AutoLogonNo", "AUTOLOGON no\n", +[] { return flag(settings.autoLogon); }, "off"}),
    caseName);

// Terminal statements. DUPLEX HALF sets halfDuplex and addLineFeed, but DUPLEX FULL clears only
// halfDuplex, giving "offon". CHARSET matches UTF8 without regard to case, and any other value,
// even "UTF-8", falls back to 0. An empty GRAPHICS turns the flag on, and LINEDELAY is stored
// times ten, so 3 becomes 30.
INSTANTIATE_TEST_SUITE_P(
    Terminal, SettingStatementTest,
    ::testing::Values(
        FieldCase{"HalfDuplexAddsLineFeed", "DUPLEX HALF\n",
                  +[] { return flag(settings.halfDuplex) + flag(settings.addLineFeed); }, "onon"},
        FieldCase{"FullDuplexKeepsLineFeed", "DUPLEX HALF\nDUPLEX FULL\n",
                  +[] { return flag(settings.halfDuplex) + flag(settings.addLineFeed); }, "offon"},
        FieldCase{"AddLineFeedNo", "ADDLF\nADDLF NO\n", +[] { return flag(settings.addLineFeed); }, "off"},
        FieldCase{"EmulationVt52", "EMUL vt52\n", +[] { return number(static_cast<int>(settings.emulation)); }, "1"},
        FieldCase{"EmulationAnsi", "EMUL VIDTEX\nEMULATION ANSI\n",
                  +[] { return number(static_cast<int>(settings.emulation)); }, "2"},
        FieldCase{"EmulationOtherIsNone", "EMUL TTY\n",
                  +[] { return number(static_cast<int>(settings.emulation)); }, "0"},
        FieldCase{"CharsetUtf8", "CHARSET utf8\n", +[] { return number(static_cast<int>(settings.charset)); }, "1"},
        FieldCase{"CharsetCp437", "CHARSET UTF8\nCHARSE CP437\n",
                  +[] { return number(static_cast<int>(settings.charset)); }, "0"},
        FieldCase{"CharsetOtherIsCp437", "CHARSET UTF8\nCHARSET UTF-8\n",
                  +[] { return number(static_cast<int>(settings.charset)); }, "0"},
        FieldCase{"GraphicsEmptyIsOn", "GRAPHICS\n", +[] { return flag(settings.graphics); }, "on"},
        FieldCase{"FullScreenYes", "FULLSCREEN YES\n", +[] { return flag(settings.fullScreen); }, "on"},
        FieldCase{"LineDelayInTenths", "LINEDELAY 3\n", +[] { return number(settings.lineDelay); }, "30"}),
    caseName);

// Capture and transfer statements. LOGFILE uppercases the name and derives a temp name ending
// ".$$$" and a save name ending ".SAV". A name cut to 60 characters has lost ".TXT", and its temp
// name is expected to end in ".$$". Before any dial, LOGGING only sets logAtConnect. PRINT ON
// changes nothing until PRINT YES has enabled the printer. PRINT with a file name both enables the
// printer and stores the name uppercased.
INSTANTIATE_TEST_SUITE_P(
    Capture, SettingStatementTest,
    ::testing::Values(
        FieldCase{"LogFileNames", "LOGFILE c:\\calls\\today.txt\n",
                  +[] {
                      // "|" separates the three names so a wrong split between them shows in the
                      // failure text.
                      return settings.logFileName.str() + "|" + settings.logTempName.str() + "|" +
                             settings.logSaveName.str();
                  },
                  "C:\\CALLS\\TODAY.TXT|C:\\CALLS\\TODAY.$$$|C:\\CALLS\\TODAY.SAV"},
        FieldCase{"LogFileCutTo60",
                  "LOGFIL ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ.TXT\n",
                  +[] { return settings.logFileName.str() + "|" + settings.logTempName.str(); },
                  "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ|"
                  "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ.$$"},
        FieldCase{"LogFileEmptyIsIgnored", "LOGFIL\n", +[] { return settings.logTempName.str(); }, "LINKWELL.$$$"},
        FieldCase{"AppendEmptyIsOn", "APPEND\n", +[] { return flag(settings.appendLog); }, "on"},
        FieldCase{"LoggingWaitsForTheCall", "LOGGING\n",
                  +[] { return flag(settings.logAtConnect) + flag(callState.loggingOn); }, "onoff"},
        FieldCase{"LoggingOff", "LOGGIN\nLOGGIN OFF\n", +[] { return flag(settings.logAtConnect); }, "off"},
        FieldCase{"PrintOnBeforeYesDoesNothing", "PRINT ON\n",
                  +[] { return flag(settings.printerEnabled) + flag(callState.printingOn); }, "offoff"},
        FieldCase{"PrintYesThenOn", "PRINT ON\nPRINT YES\nPRINT ON\n",
                  +[] { return flag(settings.printerEnabled) + flag(callState.printingOn); }, "onon"},
        FieldCase{"PrintOff", "PRINT\nPRINT ON\nHARDCOPY OFF\n",
                  +[] { return flag(settings.printerEnabled) + flag(callState.printingOn); }, "onoff"},
        FieldCase{"PrintNo", "HARDC YES\nPRINT NO\n", +[] { return flag(settings.printerEnabled); }, "off"},
        FieldCase{"PrintFileName", "PRINT out.prn\n",
                  +[] { return flag(settings.printerEnabled) + settings.printerName.str(); }, "onOUT.PRN"},
        FieldCase{"FileToSendIsPending", "FILESEND report.txt\n",
                  +[] { return settings.sendFileName.str() + flag(callState.fileSendActive); }, "REPORT.TXTon"},
        FieldCase{"FileTypeChangesNothing", "FILETYPE QUILLPEN\n",
                  +[] { return settings.sendFileName.str() + flag(callState.fileSendActive); }, "off"},
        FieldCase{"ProtocolCrc", "PROTOCOL crc\n", +[] { return flag(settings.xmodemCrc); }, "on"},
        FieldCase{"ProtocolXmodemCrc", "PROTOC XMCRC\n", +[] { return flag(settings.xmodemCrc); }, "on"},
        FieldCase{"ProtocolOtherIsChecksum", "PROTOC CRC\nPROTOC XMODEM\n", +[] { return flag(settings.xmodemCrc); },
                  "off"}),
    caseName);

// Function key statements. A key name ending in R appends "\r" to the text. A label after a comma
// is padded to six characters, e.g. "MAIL  ". Without a comma the label is the first six
// characters of the value, uppercased: "go forum" gives "GO FOR". FK3 leaves both keys at their
// six-space label and empty text. Text is cut to 62 characters before the "\r".
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, SettingStatementTest,
    ::testing::Values(
        FieldCase{"LabelAfterCommaAndCr", "FK2R,MAIL Send mail\n",
                  +[] { return settings.fk2Label.str() + "|" + settings.fk2String.str(); }, "MAIL  |Send mail\r"},
        FieldCase{"LabelFromTheValue", "FK1 go forum\n",
                  +[] { return settings.fk1Label.str() + "|" + settings.fk1String.str(); }, "GO FOR|go forum"},
        FieldCase{"OtherKeyTouchesNeither", "FK3 text\n",
                  +[] { return settings.fk1Label.str() + settings.fk1String.str() + "|" + settings.fk2Label.str() +
                               settings.fk2String.str(); },
                  "      |      "},
        FieldCase{"TextCutTo62BeforeCr",
                  "FK1R 12345678901234567890123456789012345678901234567890123456789012345\n",
                  +[] { return settings.fk1String.str(); },
                  "12345678901234567890123456789012345678901234567890123456789012\r"}),
    caseName);

// Fixture without parameters, for tests that call run more than once and check the state each run
// leaves behind.
class SettingScriptTest : public ScriptFixture {};

// MODEM HAYES2400 sets hayes2400, the init string, half duplex and line feed, but keeps the
// earlier ACOUSTIC kind. In the second run, DUPLEX FULL, ADDLF NO and INIT ATZ are undone by MODEM
// ANSWER. Because hayes2400 is still set, those settings are applied again, and answerInitString
// is set as well.
TEST_F(SettingScriptTest, Hayes2400KeepsTheModemKindAndIsAppliedAgainByLaterModemStatements) {
    files.files["MAIN.SYS"] = "MODEM ACOUSTIC\nMODEM HAYES2400\n";
    run("MAIN.SYS");
    EXPECT_EQ(settings.modemKind, ModemKind::ACOUSTIC);
    EXPECT_TRUE(settings.hayes2400);
    EXPECT_EQ(settings.initString.str(), "ATE1L1");
    EXPECT_TRUE(settings.halfDuplex);
    EXPECT_TRUE(settings.addLineFeed);

    files.files["MAIN.SYS"] = "DUPLEX FULL\nADDLF NO\nINIT ATZ\nMODEM ANSWER\n";
    run("MAIN.SYS");
    EXPECT_EQ(settings.modemKind, ModemKind::ANSWER);
    EXPECT_TRUE(settings.hayes2400);
    EXPECT_EQ(settings.initString.str(), "ATE1L1");
    EXPECT_EQ(settings.answerInitString.str(), "ATE1S0=1");
    EXPECT_TRUE(settings.halfDuplex);
    EXPECT_TRUE(settings.addLineFeed);
}

TEST_F(SettingScriptTest, LoggingAfterACallSwitchesAtOnce) {
    // Marks the script as having dialed already, so LOGGIN acts on the live log rather than
    // waiting for the next connect.
    settings.scriptDialed = true;
    files.files["MAIN.SYS"] = "LOGGIN ON\n";
    run("MAIN.SYS");
    EXPECT_TRUE(callState.loggingOn);
    EXPECT_FALSE(settings.logAtConnect);

    files.files["MAIN.SYS"] = "LOGGIN NO\n";
    run("MAIN.SYS");
    EXPECT_FALSE(callState.loggingOn);
}

TEST_F(SettingScriptTest, OnlineLeavesLogAndPrinterSetUpAlone) {
    // While online, LOGFIL and PRINT are expected to leave the log names, printer name and
    // printerEnabled at their defaults.
    callState.online = true;
    files.files["MAIN.SYS"] = "LOGFIL CALL.TXT\nPRINT YES\nPRINT OUT.PRN\n";
    run("MAIN.SYS");
    EXPECT_EQ(settings.logFileName.str(), "LINKWELL.LOG");
    EXPECT_EQ(settings.logTempName.str(), "LINKWELL.$$$");
    EXPECT_FALSE(settings.printerEnabled);
    EXPECT_EQ(settings.printerName.str(), "PRN");

    // Enables the printer directly, because PRINT YES was refused online, to show that PRINT ON
    // still switches printing.
    settings.printerEnabled = true;
    files.files["MAIN.SYS"] = "PRINT ON\n";
    run("MAIN.SYS");
    EXPECT_TRUE(callState.printingOn) << "the printer switches work online";
}

// A script plus the text expected somewhere on the screen when the script first waits for a key.
struct NoticeCase {
    const char* name;
    const char* script;
    const char* notice;
};

void PrintTo(const NoticeCase& noticeCase, std::ostream* out) {
    *out << noticeCase.name;
}

class InvalidNameTest : public ScriptFixture, public ::testing::WithParamInterface<NoticeCase> {};

// The script must show a notice for a name containing '*', wait through 'x' until Esc, then
// continue to SAY. None of the printer or file-send settings may change.
TEST_P(InvalidNameTest, ShowsANoticeAndLeavesTheSettings) {
    files.files["MAIN.SYS"] = GetParam().script;
    // The 'x' is queued before Esc so that a notice closing on any key would leave Esc unread and
    // fail the remaining() check.
    keys.script({'x', KEY_ESC});
    keys.keyWaitingAfter(1);
    // Copies the screen into atWait at the first key wait, which is when the notice is showing.
    captureScreenAtNextWait();
    run("MAIN.SYS");
    EXPECT_NE(atWait.find(GetParam().notice), std::string::npos) << atWait;
    EXPECT_EQ(keys.remaining(), 0u) << "the notice waits for Esc";
    EXPECT_EQ(said(), (std::vector<std::string>{"after"})) << "the script goes on";
    EXPECT_FALSE(settings.printerEnabled);
    EXPECT_EQ(settings.printerName.str(), "PRN");
    EXPECT_FALSE(callState.fileSendActive);
    EXPECT_EQ(settings.sendFileName.str(), "");
}

// The notice repeats the rejected name uppercased, e.g. "out*.prn" appears as "OUT*.PRN".
INSTANTIATE_TEST_SUITE_P(
    Names, InvalidNameTest,
    ::testing::Values(
        NoticeCase{"Printer", "PRINT YES\nPRINT out*.prn\nSAY after\n",
                   "Invalid printer or print filename: OUT*.PRN"},
        NoticeCase{"FileToSend", "FILESE *.txt\nSAY after\n", "Invalid filename: *.TXT"}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// Input text for statementNumber and the value it must return.
struct NumberCase {
    const char* text;
    int expected;
};

// Quotes the text so leading spaces and the empty string are visible in test names and failures.
void PrintTo(const NumberCase& numberCase, std::ostream* out) {
    *out << "'" << numberCase.text << "'";
}

class StatementNumberTest : public ProgramTestWithParam<NumberCase> {};

// Parsing skips leading spaces, takes an optional sign, and stops at the first non-digit, so
// "+7x9" gives 7. The result wraps to signed 16 bits: 38400 gives -27136, and 70000 gives 4464.
TEST_P(StatementNumberTest, ReadsSigned16Bits) {
    EXPECT_EQ(statementNumber(GetParam().text), GetParam().expected) << "'" << GetParam().text << "'";
}

// Text with no digits, including "" and a lone "-", reads as 0. The range ends 32767 and -32768
// come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatementNumberTest,
    ::testing::Values(NumberCase{"12", 12}, NumberCase{"  -5", -5}, NumberCase{"+7x9", 7},
                      NumberCase{"abc", 0}, NumberCase{"", 0}, NumberCase{"-", 0},
                      NumberCase{"32767", 32767}, NumberCase{"38400", 38400 - 65536},
                      NumberCase{"70000", 70000 - 65536}, NumberCase{"-32768", -32768}));

}  // namespace
