// The logfile: rotation at the end of a call, appending, the failures the
// user is told about, and the buffer between the session and the disk.
#include "capture/logfile.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "capture/log_names.h"
#include "capture/printer.h"
#include "console/keyboard.h"
#include "modem/pass_reset.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"
#include "capture_fixture.h"
#include "fake_line.h"

namespace {

using Files = std::map<std::string, std::string>;

// One row of the rotation table: the switches for one call, the text it logs, and the whole set of
// files (name to contents) before and after it.
struct RotationCase {
    const char* title;
    const char* logFile;  // LOGFIL, or empty for the default
    bool appendLog;
    bool goingBackOnline;
    const char* logged;  // what the call logs
    Files before;
    Files after;
};

// Makes a failing case print only its title, not the file maps.
void PrintTo(const RotationCase& rotationCase, std::ostream* out) {
    *out << rotationCase.title;
}

// Passed as the name generator to INSTANTIATE_TEST_SUITE_P, so each title becomes a test name;
// titles must therefore be unique and made only of letters, digits and underscores.
std::string caseTitle(const ::testing::TestParamInfo<RotationCase>& info) {
    return info.param.title;
}

class RotationTest : public CaptureTest, public ::testing::WithParamInterface<RotationCase> {};

// Comparing the whole file map catches any file left over or lost, such as a work file that was
// never renamed; the last two checks show that closing releases every handle and switches logging
// off.
TEST_P(RotationTest, KeepsTheLogOfTheLastCallAndTheOneBefore) {
    const RotationCase& c = GetParam();
    files.files = c.before;
    if (*c.logFile) setLogFileName(c.logFile);
    settings.appendLog = c.appendLog;
    callState.goingBackOnline = c.goingBackOnline;
    // Every later step needs an open log, so a refused open ends the case here.
    openCaptureFiles();
    ASSERT_TRUE(callState.proceed);
    callState.loggingOn = true;
    captureText(c.logged);
    closeCaptureFiles();
    EXPECT_EQ(files.files, c.after);
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_FALSE(callState.loggingOn);
}

// Rotation keeps two generations: the old LOG becomes SAV, and the older SAV is dropped.
// Appending, or going back online, writes into LOG in place and leaves SAV alone. A call that logs
// nothing touches neither file.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotationTest,
    ::testing::Values(
        RotationCase{"PreviousLogIsSaved", "", false, false, "new",
                     {{"LINKWELL.LOG", "old"}, {"LINKWELL.SAV", "older"}},
                     {{"LINKWELL.LOG", "new"}, {"LINKWELL.SAV", "old"}}},
        RotationCase{"FirstLogEver", "", false, false, "new", {}, {{"LINKWELL.LOG", "new"}}},
        RotationCase{"NothingLoggedLeavesBothGenerations", "", false, false, "",
                     {{"LINKWELL.LOG", "old"}, {"LINKWELL.SAV", "older"}},
                     {{"LINKWELL.LOG", "old"}, {"LINKWELL.SAV", "older"}}},
        RotationCase{"LogNamedLikeItsSavedCopySavesAsOld", "X.SAV", false, false, "new",
                     {{"X.SAV", "old"}, {"X.OLD", "older"}},
                     {{"X.SAV", "new"}, {"X.OLD", "old"}}},
        RotationCase{"LogfileInADirectory", "C:\\CALLS\\TODAY.TXT", false, false, "new",
                     {{"C:\\CALLS\\TODAY.TXT", "old"}},
                     {{"C:\\CALLS\\TODAY.TXT", "new"}, {"C:\\CALLS\\TODAY.SAV", "old"}}},
        RotationCase{"AppendWritesInPlace", "", true, false, " new",
                     {{"LINKWELL.LOG", "old"}, {"LINKWELL.SAV", "older"}},
                     {{"LINKWELL.LOG", "old new"}, {"LINKWELL.SAV", "older"}}},
        RotationCase{"AppendWithNothingLoggedTouchesNothing", "", true, false, "",
                     {{"LINKWELL.LOG", "old"}, {"LINKWELL.SAV", "older"}},
                     {{"LINKWELL.LOG", "old"}, {"LINKWELL.SAV", "older"}}},
        RotationCase{"AppendCreatesAMissingLog", "", true, false, "new", {}, {{"LINKWELL.LOG", "new"}}},
        RotationCase{"GoingBackOnlineAppends", "", false, true, " more",
                     {{"LINKWELL.LOG", "first part"}},
                     {{"LINKWELL.LOG", "first part more"}}}),
    caseTitle);

// The fake refuses only the name LINKWELL.LOG, so the old log still moves to SAV, but the new text
// stays in the work file; the queued Esc closes the message that reports this.
TEST_F(CaptureTest, AFailedRenameLeavesTheLogUnderItsWorkName) {
    files.files = {{"LINKWELL.LOG", "old"}};
    files.refused.insert("LINKWELL.LOG");
    openLogFile();
    callState.loggingOn = true;
    captureText("new");
    user.press({KEY_ESC});
    closeLogFile();
    EXPECT_TRUE(user.wasShown("Cannot rename logfile--left as LINKWELL.$$$"));
    EXPECT_EQ(files.files, (Files{{"LINKWELL.$$$", "new"}, {"LINKWELL.SAV", "old"}}));
}

// A work log nobody writes was left by a killed program: it is kept under a
// free name, and the user told once. One another program writes stays where
// it is, and this call's log takes a free name.
TEST_F(CaptureTest, AWorkLogLeftBehindIsKeptAndNeverWrittenOver) {
    // The leftover goes to $02, the first free name, because $01 is taken; the second pass finds
    // no leftover, so the notice appears only once.
    files.files = {{"LINKWELL.$$$", "killed call"}, {"LINKWELL.$01", "older killed call"}};
    user.press({KEY_ESC});
    for (const char* logged : {"first", "second"}) {
        openLogFile();
        EXPECT_EQ(settings.logTempName.str(), "LINKWELL.$$$");
        EXPECT_EQ(user.wasShown("    Log of an unfinished call kept as LINKWELL.$02"), logged == std::string("first"));
        // Clears the rows shown so the second pass is judged only on what it shows itself.
        user.shownRows.clear();
        callState.loggingOn = true;
        captureText(logged);
        closeLogFile();
    }
    EXPECT_EQ(files.files, (Files{{"LINKWELL.LOG", "second"},
                                  {"LINKWELL.SAV", "first"},
                                  {"LINKWELL.$01", "older killed call"},
                                  {"LINKWELL.$02", "killed call"}}));

    // While this handle holds the work name open, the log takes $03, the next free name, and is
    // renamed to LOG when it closes; the held $$$ is left untouched.
    const FileHandle otherProgram = files.create("LINKWELL.$$$", false);
    openLogFile();
    EXPECT_EQ(settings.logTempName.str(), "LINKWELL.$03");
    callState.loggingOn = true;
    captureText("third");
    closeLogFile();
    files.close(otherProgram);
    EXPECT_EQ(files.files["LINKWELL.LOG"], "third");
    EXPECT_EQ(files.files.count("LINKWELL.$$$"), 1u);
    EXPECT_EQ(files.files.count("LINKWELL.$03"), 0u);
}

// The printer is enabled, yet it is never opened: a log that cannot be created stops the call
// first. Esc closes the notice.
TEST_F(CaptureTest, ALogThatCannotBeCreatedStopsTheCall) {
    settings.printerEnabled = true;
    files.createFails = true;
    user.press({KEY_ESC});
    openCaptureFiles();
    EXPECT_TRUE(user.wasShown("    Couldn't open logfile LINKWELL.$$$"));
    EXPECT_TRUE(logfile.logFailed);
    EXPECT_FALSE(callState.proceed);
    EXPECT_EQ(printerDevice.opens, 0);
}

// Before the log is opened nothing is written. Once it is open, text is written with loggingOn
// unset. The 14 bytes are "snap", a backspace, "shot", a NUL and "rest"; the file keeps the
// backspace but stops at the NUL.
TEST_F(CaptureTest, LogTextWritesWhateverTheSwitchSays) {
    EXPECT_EQ(logText("snap"), LOG_NOT_WRITTEN);
    openLogFile();
    EXPECT_EQ(logText(std::string_view("snap\bshot\0rest", 14)), LOG_WRITTEN);
    // Set by hand so closeLogFile treats the log as written and renames it to LINKWELL.LOG.
    logfile.logWritten = true;
    closeLogFile();
    EXPECT_EQ(files.files["LINKWELL.LOG"], "snap\bshot");
}

// A new log name closes the open log under the old name before the names are derived again.
TEST_F(CaptureTest, LogfileStatementClosesTheOpenLogFirst) {
    openLogFile();
    callState.loggingOn = true;
    captureText("first");
    setLogFileName("OTHER.LOG");
    EXPECT_EQ(logfile.logHandle, NO_FILE);
    EXPECT_EQ(files.files["LINKWELL.LOG"], "first");
    EXPECT_EQ(settings.logTempName.str(), "OTHER.$$$");
}

// Reading the log flushes the buffer into the work file and closes it without renaming; reopening
// continues after the text already there, so the final log holds both parts.
TEST_F(CaptureTest, AfterReadingTheLogLoggingGoesOnAfterIt) {
    openLogFile();
    callState.loggingOn = true;
    captureText("before ");
    closeLogForReading();
    EXPECT_EQ(files.files["LINKWELL.$$$"], "before ");
    EXPECT_EQ(files.openCount(), 0);
    reopenLogFile();
    callState.loggingOn = true;
    captureText("after");
    closeLogFile();
    EXPECT_EQ(files.files["LINKWELL.LOG"], "before after");
}

// ---- the buffer and a full disk ----

TEST_F(CaptureTest, LoggedBytesReachTheDiskWhenTheProgramIdles) {
    // Of 10000 bytes, only 8192 reach the file during captureText, in two write calls. The other
    // 1808 wait in the buffer until idling writes them in one call. A second idle with an empty
    // buffer writes nothing.
    openLogFile();
    callState.loggingOn = true;
    const std::string flood(10000, 'x');
    captureText(flood);
    EXPECT_EQ(files.writeCalls, 2);
    EXPECT_EQ(files.files["LINKWELL.$$$"].size(), 8192u);
    idleWait(10);
    EXPECT_EQ(files.writeCalls, 3);
    EXPECT_EQ(files.files["LINKWELL.$$$"], flood);
    idleWait(10);
    EXPECT_EQ(files.writeCalls, 3);
}

// The hook runs idleWait from inside the write, as a prompt's wait would; the nested flush must
// not write the same text again.
TEST_F(CaptureTest, AQuestionAskedWhileTheLogIsWrittenDoesNotWriteItAgain) {
    openLogFile();
    callState.loggingOn = true;
    captureText("text");
    // A device failure's Retry/Esc band waits for a key, and waits flush the log.
    files.duringWrite = [] { idleWait(10); };
    flushLog();
    EXPECT_EQ(files.writeCalls, 1);
    EXPECT_EQ(files.files["LINKWELL.$$$"], "text");
}

// Opens a port on a fake line with XON/XOFF, so the error path can ask the remote to stop. The
// disk is limited to 5 bytes. F8 and Enter are queued before Esc, so the test shows they do not
// close the error screen.
class FullDiskTest : public CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        setPortEntry(0, {&line, {}});
        setKeyHooks(keyWaiting, delay);
        ASSERT_EQ(openPort(0, 1200, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::OPENED);
        openLogFile();
        callState.loggingOn = true;
        files.diskFree = 5;
        // Only Esc closes the error screen.
        user.press({KEY_F8, KEY_ENTER, KEY_ESC});
    }

    // Shared checks: XOFF (0x13) sent once, every line of the error screen shown, the line left up
    // and the call stopped. After closing, the log holds only the 5 bytes that fitted.
    void expectLogfileError() {
        // The remote is asked to stop sending.
        EXPECT_EQ(line.sent(), "\x13");
        for (const char* line : {"Logfile Error", "Error logging to disk, probably because disk is full.",
                                 "Esc to exit to DOS with the phone still connected.",
                                 "Make room on the disk for the logfile and run Linkwell again.",
                                 "F8 to go back online."})
            EXPECT_TRUE(user.wasShown(line)) << line;
        EXPECT_TRUE(callState.leaveLineUp);
        EXPECT_FALSE(callState.proceed);
        EXPECT_FALSE(callState.loggingOn);
        EXPECT_TRUE(logfile.logFailed);
        closeLogFile();
        EXPECT_EQ(files.files["LINKWELL.LOG"], "12345");
    }

    FakeLine line;
};

TEST_F(FullDiskTest, AFullBufferMeetingAFullDiskShowsTheLogfileError) {
    captureText("12345" + std::string(5000, 'x'));
    expectLogfileError();
}

// The 7 bytes stay buffered until idleWait writes them, and only 5 fit on the disk.
TEST_F(FullDiskTest, AFullDiskFoundWhileIdlingShowsTheLogfileError) {
    captureText("1234567");
    idleWait(10);
    expectLogfileError();
}

// When the call ends with the program there is no XOFF and no F8 option, and the text says so; the
// line is still left up and the call still stopped.
TEST_F(FullDiskTest, OnALineWhoseCallEndsWithTheProgramTheErrorSaysSo) {
    line.callOutlives = false;
    captureText("12345" + std::string(5000, 'x'));
    EXPECT_EQ(line.sent(), "") << "no XOFF into a connection that ends with the program";
    EXPECT_TRUE(user.wasShown("Esc to exit to DOS. The call ends when Linkwell exits."));
    EXPECT_FALSE(user.wasShown("still connected"));
    EXPECT_FALSE(user.wasShown("F8 to go back online"));
    EXPECT_TRUE(callState.leaveLineUp);
    EXPECT_FALSE(callState.proceed);
}

// The reset closes the log and the printer and clears their written flags, the printer's line
// count and both on switches, but keeps printerEnabled.
TEST_F(CaptureTest, ThePassResetForgetsTheLastCall) {
    settings.printerEnabled = true;
    openCaptureFiles();
    callState.loggingOn = true;
    callState.printingOn = true;
    captureText("text\n");
    resetPassDefaults();
    EXPECT_EQ(logfile.logHandle, NO_FILE);
    EXPECT_FALSE(logfile.logWritten);
    EXPECT_FALSE(printerOpen());
    EXPECT_FALSE(printer.printerWritten);
    EXPECT_EQ(printer.printerLines, 0);
    EXPECT_FALSE(callState.loggingOn);
    EXPECT_FALSE(callState.printingOn);
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_EQ(printerDevice.closes, 1);
    // The printer stays configured for the next call.
    EXPECT_TRUE(settings.printerEnabled);
}

}  // namespace
