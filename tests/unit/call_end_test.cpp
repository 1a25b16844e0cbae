// The life of a call around the online loop: its status line and clock, the
// hang-up and the port let go, the end-of-call report, and leaving with the
// line up and coming back to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/main_loop.h"
#include "call_fixture.h"
#include "capture/capture.h"
#include "console/call_status.h"
#include "modem/call_end.h"
#include "modem/modem_layer.h"
#include "modem/pass_reset.h"
#include "modem/place_call.h"
#include "records/session_settings.h"
#include "serial/timer_slots.h"

namespace {

// Fixture for the call-end tests; its helper sets the call state directly instead of dialing, so
// each test starts from a call that is already online.
class CallEndTest : public CallTest {
protected:
    // A call online on COM1, with its capture files open, that the user
    // leaves with the line up.
    void startCallThenLeaveItUp() {
        // The capture files are opened before the port, so anything the test captures later has a
        // log to land in. A portOpenStatus of 0 is the state the close tests treat as an opened
        // port.
        openCaptureFiles();
        openCom1();
        callState.portOpenStatus = 0;
        callState.callConnected = true;
        callState.online = true;
        // leaveLineUp is the switch that makes closing keep the line and the modem lines up; the
        // LeftUpTheLineStaysUp close case shows no bytes sent and no close.
        callState.leaveLineUp = true;
    }
};

// An 80-column row with each piece written at its column, later pieces over
// earlier ones.
std::string rowOf(std::initializer_list<std::pair<int, std::string>> pieces) {
    // The row starts as SCREEN_COLUMNS spaces, so any column that no piece covers compares as
    // blank.
    std::string row(SCREEN_COLUMNS, ' ');
    for (const auto& [column, text] : pieces) {
        // room is the number of cells from the piece's column to the row's end. A piece longer
        // than that is cut, so the row never grows: a 13-byte piece at column 66 still fits whole
        // in 14 cells.
        const std::size_t room = SCREEN_COLUMNS - static_cast<std::size_t>(column);
        // replace swaps in as many bytes as it removes, so the row keeps its length. A later piece
        // simply overwrites an earlier one, which is how the long service name is cut off at
        // column 45 by the clock field.
        row.replace(static_cast<std::size_t>(column), std::min(room, text.size()), text.substr(0, room));
    }
    return row;
}

// These are the bytes expected in columns 0 to 5 of the online status line; with the trailing
// space they take six cells, so the status text starts at column 6.
const std::string LEAD = "\xCD\xCD\xCD\xCD\xB5 ";

// Each case sets the modem kind, service name, logging and printer switches, then compares the
// whole of row 0. Answer mode ignores the service name. With no printer enabled the row shows
// Print NONE; with one enabled it shows ON or OFF by the printing switch.
TEST_F(CallEndTest, TheOnlineStatusLineHasItsColumns) {
    struct Case {
        const char* name;
        ModemKind kind;
        std::string service;
        bool logging;
        bool printerEnabled;
        bool printing;
        std::string expected;
    } cases[] = {
        {"dialed, logging, no printer", ModemKind::AUTO, "CompuServe", true, false, false,
         rowOf({{0, LEAD}, {6, "Connected to CompuServe"}, {45, " \xB3 01:02:03"}, {56, " \xB3 Log ON "},
                {66, " \xB3 Print NONE"}})},
        {"acoustic, printing", ModemKind::ACOUSTIC, "Source", false, true, true,
         rowOf({{0, LEAD}, {6, "Connected to Source"}, {45, " \xB3 01:02:03"}, {56, " \xB3 Log OFF "},
                {66, " \xB3 Print ON"}})},
        {"answering, printer idle", ModemKind::ANSWER, "Ignored", false, true, false,
         rowOf({{0, LEAD}, {6, "Answer Mode"}, {45, " \xB3 01:02:03"}, {56, " \xB3 Log OFF "}, {66, " \xB3 Print OFF"}})},
        {"a long name runs under the clock", ModemKind::DIRECT, "The Very Long Name Of Some Service X", true, false,
         false,
         rowOf({{0, LEAD}, {6, "Direct Connect to The Very Long Name Of Some Service X"}, {45, " \xB3 01:02:03"},
                {56, " \xB3 Log ON "}, {66, " \xB3 Print NONE"}})},
    };
    // The call starts at 10:00:00 and the clock then reads 11:02:03, so every case expects an
    // elapsed 01:02:03 in the field at column 45.
    clock.set(10, 0, 0);
    markCallStart();
    clock.set(11, 2, 3);
    callState.online = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.modemKind = c.kind;
        settings.serviceName = c.service;
        callState.loggingOn = c.logging;
        settings.printerEnabled = c.printerEnabled;
        callState.printingOn = c.printing;
        // The cursor is moved somewhere else first, so the checks below prove that drawing row 0
        // leaves it where it was.
        moveCursor(12, 7);

        showCallStatus();

        EXPECT_EQ(rowNow(0), c.expected);
        // Column 20 lies inside the status text, so this checks the line is drawn in the status
        // attribute and not only with the right characters.
        EXPECT_EQ(video.attribute(0, 20), attributes.slot[ATTR_STATUS]) << "after the flush of rowNow";
        EXPECT_EQ(screen.row, 12) << "the cursor is put back";
        EXPECT_EQ(screen.column, 7);
    }
}

// Offline, row 0 shows the program title. Once goingBackOnline is set it shows only the return
// notice at column 31, with the rest of the row blank.
TEST_F(CallEndTest, OfflineTheStatusLineIsTheTitleOrTheWayBack) {
    showCallStatus();
    EXPECT_NE(rowNow(0).find("Linkwell"), std::string::npos);
    callState.goingBackOnline = true;
    showCallStatus();
    EXPECT_EQ(rowNow(0), rowOf({{31, "Going back online"}}));
}

// The shown times are seconds since the call start. They show that refreshCallClock(false) holds a
// time until three or more seconds have passed since the last one drawn: 2 still shows 0, and 4
// and 5 still show 3. A full redraw shows the exact 7.
TEST_F(CallEndTest, TheClockMovesOnlyEveryThreeSecondsUnlessTheLineIsRedrawn) {
    markCallStart();
    callState.online = true;
    showCallStatus();
    const std::vector<std::pair<int, std::string>> steps = {
        {2, "00:00:00"}, {3, "00:00:03"}, {4, "00:00:03"}, {5, "00:00:03"}, {6, "00:00:06"}};
    for (const auto& [second, shownTime] : steps) {
        clock.set(12, 0, second);
        refreshCallClock(false);
        // The clock field begins at column 45 with a separator and a space, so the time itself
        // occupies columns 48 to 55.
        EXPECT_EQ(rowNow(0).substr(48, 8), shownTime) << "at second " << second;
    }
    clock.set(12, 0, 7);
    showCallStatus();
    EXPECT_EQ(rowNow(0).substr(48, 8), "00:00:07");
}

// The call starts at noon on one day and the steps run into the next two days. The elapsed hours
// keep counting past 24 instead of wrapping, as 24:00:00 and 37:00:00 show. The steps 16 and 19
// seconds apart show the three-second hold again.
TEST_F(CallEndTest, TheClockGoesOnPastEighteenHoursAndADay) {
    clock.setDate(1988, 3, 5);
    clock.set(12, 0, 0);
    markCallStart();
    callState.online = true;
    showCallStatus();
    const struct {
        int day, hour, minute, second;
        const char* shown;
    } steps[] = {
        {6, 6, 11, 55, "18:11:55"}, {6, 6, 12, 16, "18:12:16"}, {6, 6, 12, 19, "18:12:19"},
        {6, 12, 0, 0, "24:00:00"},  {7, 1, 0, 0, "37:00:00"},
    };
    for (const auto& step : steps) {
        clock.setDate(1988, 3, step.day);
        clock.set(step.hour, step.minute, step.second);
        refreshCallClock(false);
        EXPECT_EQ(rowNow(0).substr(48, 8), step.shown);
    }
}

// The report's bytes, in the logfile once it has been written to.
struct ReportCase {
    const char* name;
    // When true, the test seeds old log text and the report line also names the call's service and
    // its end date and time.
    bool appendLog;
    // Whether any text was captured before the report. Without it the log is never written and no
    // log file is expected.
    bool logWritten;
    std::optional<std::string> log;  // none: no logfile is left
    // Whether row 0 must begin with the notice that the session was saved in the logfile.
    bool savedMessage;
};
// Lets the test framework print a case by its name alone rather than dumping its fields.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class EndOfCallReport : public CallEndTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(EndOfCallReport, GoesToTheLogOnlyWhenTheLogWasWritten) {
    const ReportCase& c = GetParam();
    clock.setDate(1988, 3, 5);
    clock.set(9, 0, 0);
    markCallStart();
    // Only the appending case has earlier log content, and its expected log keeps that content
    // ahead of the new text.
    if (c.appendLog) files.files["LINKWELL.LOG"] = "OLD\r\n";
    settings.appendLog = c.appendLog;
    settings.serviceName = "CompuServe";
    openCaptureFiles();
    enterTerminalScreen();
    moveCursor(5, 0);
    callState.loggingOn = true;
    // With no captured text the report still goes to the screen, but the expectation of no logfile
    // shows that the report alone does not create one.
    if (c.logWritten) captureText("Hello\r\n");
    // Twelve and a half minutes after the 09:00:00 start, giving the Connect time of 00:12:30
    // checked below.
    clock.set(9, 12, 30);

    reportEndOfCall();
    closeCaptureFiles();

    if (c.log) {
        EXPECT_EQ(files.files["LINKWELL.LOG"], *c.log);
    } else {
        EXPECT_EQ(files.files.count("LINKWELL.LOG"), 0u);
    }
    // The cursor is at row 5 and the report begins with two blank lines, so it lands on row 7. The
    // captured line moves the cursor down one more row, which puts the report on row 8.
    const int reportRow = c.logWritten ? 8 : 7;
    EXPECT_NE(rowNow(reportRow).find("Connect time: 00:12:30."), std::string::npos) << rowNow(reportRow);
    // Comparing find with 0 requires the notice to start at column 0, including its four leading
    // spaces.
    EXPECT_EQ(rowNow(0).find("    Session saved in logfile LINKWELL.LOG") == 0, c.savedMessage) << rowNow(0);
}

INSTANTIATE_TEST_SUITE_P(
    CallEnd, EndOfCallReport,
    ::testing::Values(ReportCase{"ConnectTimeOnly", false, true,
                                 "Hello\r\n\r\n\r\nConnect time: 00:12:30.\r\n\r\n", true},
                      ReportCase{"WithAppendTheCallIsNamed", true, true,
                                 "OLD\r\nHello\r\n\r\n\r\nEnd of call to CompuServe: 3-5-88 09:12:30.  "
                                 "Connect time: 00:12:30.\r\n\r\n",
                                 true},
                      ReportCase{"NothingLoggedShowsItOnTheScreenOnly", false, false, std::nullopt, false}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// The report must be drawn in the text attribute, and the terminal emulation's own attribute index
// must be restored afterwards. The captured "x" has no line end, so the report still lands on row
// 7.
TEST_F(CallEndTest, TheReportIsWrittenInTheTextColours) {
    openCaptureFiles();
    enterTerminalScreen();
    moveCursor(5, 0);
    callState.loggingOn = true;
    captureText("x");
    reportEndOfCall();
    closeCaptureFiles();
    ASSERT_EQ(rowNow(7).substr(0, 13), "Connect time:");
    EXPECT_EQ(video.attribute(7, 0), attributes.slot[ATTR_TEXT]);
    EXPECT_EQ(screen.sgrIndex, 0) << "the emulation is back to its own attribute";
}

// closeLine: what reaches the line and how the port is let go.
struct CloseCase {
    const char* name;
    // Runs after the common online setup, so each case changes only the state it is about.
    std::function<void(CallEndTest&)> setUp;
    // The exact bytes that must reach the line, in order.
    std::string sent;
    // Read from the recorded DTR level history, so it is separate from whatever the port close
    // itself does.
    bool dtrPulsed;
    // One entry per port close, holding the value passed to it; an empty vector means the port was
    // never closed.
    std::vector<bool> closes;
    bool hangupMessage;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseLine : public CallEndTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseLine, HangsUpOnlyACallThatIsOwedIt) {
    const CloseCase& c = GetParam();
    openCom1();
    callState.portOpenStatus = 0;
    callState.callConnected = true;
    callState.online = true;
    // Every case that sends a hang-up expects plain ATZ afterwards, so the trailing caret in the
    // post-modem string never reaches the line.
    settings.postModem = "ATZ^";
    c.setUp(*this);

    closeLine();

    // The script only empties if the escape and then ATH were both sent in that order, since each
    // scripted reply waits for its text.
    EXPECT_TRUE(scriptDone());
    EXPECT_EQ(line.sent(), c.sent);
    EXPECT_EQ(std::find(line.dtrLevels.begin(), line.dtrLevels.end(), false) != line.dtrLevels.end(), c.dtrPulsed);
    EXPECT_EQ(line.closes, c.closes);
    EXPECT_EQ(shown("Sending HANGUP command to modem"), c.hangupMessage);
    if (c.hangupMessage) {
        EXPECT_NE(rowNow(0).find("Linkwell offline"), std::string::npos);
    }
    // The online flag is only checked when the port had been opened; the never-opened case keeps
    // its status of 3 and is not checked.
    if (callState.portOpenStatus == 0) {
        EXPECT_FALSE(callState.online);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CallEnd, CloseLine,
    ::testing::Values(
        CloseCase{"EscapeAndCommandThenDtr",
                  [](CallEndTest& t) {
                      // The escape and the command are each answered with OK, so closeLine can go
                      // on to DTR and the post-modem string.
                      t.remote("+++", "OK\r\n");
                      t.remote("ATH\r", "OK\r\n");
                  },
                  "+++ATH\rATZ", true, {false}, true},
        CloseCase{"HangupByDtrSendsNoEscape", [](CallEndTest&) { settings.hangupByDtr = true; }, "ATZ", true,
                  {false}, true},
        CloseCase{"ADirectLineOnlyDropsDtrByClosing", [](CallEndTest&) { settings.modemTakesCommands = false; }, "",
                  false, {false}, false},
        CloseCase{"AModemGivenUpGetsNoCommands", [](CallEndTest&) { modemLayer.modemAbsent = true; }, "", false,
                  {false}, false},
        CloseCase{"NoConnectionNoHangup", [](CallEndTest&) { callState.callConnected = false; }, "", false,
                  {false}, false},
        CloseCase{"LeftUpTheLineStaysUp", [](CallEndTest&) { callState.leaveLineUp = true; }, "", false, {}, false},
        CloseCase{"APortNeverOpenedIsLeftAlone", [](CallEndTest&) { callState.portOpenStatus = 3; }, "", false, {},
                  false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(CallEndTest, LeavingWithTheLineUpAndComingBackToIt) {
    files.files["LINKWELL.LOG"] = "FIRST PART\r\n";
    settings.serviceName = "CompuServe";
    settings.appendLog = true;
    startCallThenLeaveItUp();

    // With the line left up, ending the pass sends only the single byte the message names and
    // closes nothing. No report is written, and the user is told how to return.
    endOfPass();

    EXPECT_EQ(line.sent(), "\x13") << "only XOFF: no hang-up";
    EXPECT_TRUE(line.closes.empty()) << "the modem lines stay up";
    EXPECT_FALSE(callState.running);
    EXPECT_NE(rowNow(3).find("To get back online, press F8 from Linkwell Communications Menu"), std::string::npos);
    EXPECT_NE(leavingLine().find("Still connected to service"), std::string::npos);

    // Resetting the pass defaults clears the settings, so the service name is set again. The phone
    // number is cleared so that placeCall has nothing to dial.
    resetPassDefaults();
    settings.serviceName = "CompuServe";
    settings.phoneNumber.clear();
    callState.goingBackOnline = true;
    showCallStatus();
    EXPECT_NE(rowNow(0).find("Going back online"), std::string::npos);

    ASSERT_TRUE(placeCall());

    EXPECT_EQ(line.sent(), "\x13\x11") << "XON first, and nothing for the modem";
    // The port opened by the helper is reused, so the open count stays at one.
    EXPECT_EQ(line.opens, 1) << "the line left up is taken again";
    EXPECT_TRUE(callState.callConnected);
    callState.loggingOn = true;
    captureText("SECOND PART\r\n");
    closeCaptureFiles();
    // Both parts land in one log with no report between them, since leaving with the line up wrote
    // none.
    EXPECT_EQ(files.files["LINKWELL.LOG"], "FIRST PART\r\nSECOND PART\r\n");
}

// The built-in modem's connection ends with the program: leaving with the
// line up hangs it up as F10 would, and the user is told so instead of being
// sent back to a dead call.
TEST_F(CallEndTest, LeavingALineWhoseCallEndsWithTheProgramHangsUp) {
    // With callOutlives false, the fake line's call ends along with the program, which turns
    // leaving with the line up into a real hang-up.
    line.callOutlives = false;
    startCallThenLeaveItUp();
    remote("+++", "OK\r\n");
    remote("ATH\r", "OK\r\n");

    endOfPass();

    EXPECT_TRUE(scriptDone());
    EXPECT_EQ(line.sent(), "+++ATH\r") << "the hang-up, and no XOFF";
    EXPECT_EQ(line.closes, std::vector<bool>{false}) << "DTR dropped";
    EXPECT_FALSE(callState.running);
    EXPECT_TRUE(shown("Sending HANGUP command to modem"));
    EXPECT_FALSE(showsNow("To get back online"));
    EXPECT_FALSE(showsNow("still connected"));
    // The leaving line is the plain title followed by the CALL_ENDS_WITH_PROGRAM text on its own
    // line, in place of the still-connected notice.
    EXPECT_EQ(leavingLine(), "Leaving Linkwell\n" + std::string(CALL_ENDS_WITH_PROGRAM));
}

// Going back online on such a line finds no call: placeCall returns false, the notice on row 4
// waits until the user presses Esc, and nothing is sent.
TEST_F(CallEndTest, GoingBackOnlineOnALineWhoseCallEndsWithTheProgramFindsNoCall) {
    line.callOutlives = false;
    settings.phoneNumber.clear();
    callState.goingBackOnline = true;
    pressWhenShown("No call to go back to on COM1", {KEY_ESC});

    EXPECT_FALSE(placeCall());

    EXPECT_TRUE(scriptDone());
    EXPECT_TRUE(shownOnRow(4, CALL_ENDS_WITH_PROGRAM));
    EXPECT_EQ(line.sent(), "") << "no XON into a call that is not there";
    EXPECT_FALSE(callState.callConnected);
}

TEST_F(CallEndTest, TheLeavingLineNamesTheLogOnceItWasWritten) {
    openCaptureFiles();
    callState.loggingOn = true;
    captureText("x");
    callState.exitRequested = true;
    endOfPass();
    // On screen the leaving line is indented by four spaces; leavingLine() returns the same text
    // without the indent.
    EXPECT_EQ(rowNow(0).substr(0, 60), "    Leaving Linkwell.  Session saved in logfile LINKWELL.LOG");
    EXPECT_EQ(leavingLine(), "Leaving Linkwell.  Session saved in logfile LINKWELL.LOG");
}

}  // namespace
