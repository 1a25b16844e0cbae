// The capture fan-out and the printer: what reaches the screen, the log and
// the printer, page feeds and the printer's error steps.
#include "capture/capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/logfile.h"
#include "capture/printer.h"
#include "console/call_status.h"
#include "console/screen.h"
#include "records/session_settings.h"
#include "capture_fixture.h"

namespace {

class FanOutTest : public CaptureTest {
protected:
    // A call with the log and a print file open and both switched on.
    void SetUp() override {
        CaptureTest::SetUp();
        settings.printerEnabled = true;
        // A file name instead of the printer device, so the printout lands on the fake file device
        // where printed() can read it.
        settings.printerName = "PRINT.TXT";
        openCaptureFiles();
        ASSERT_TRUE(callState.proceed);
        callState.loggingOn = true;
        callState.printingOn = true;
        // The cursor starts at row 5, column 0, which is where the cellAt checks look.
        screen.row = 5;
        screen.column = 0;
    }

    // Each reader closes its target before reading it; closing the printer adds the final form
    // feed seen in the printer expectations.
    std::string logged() {
        closeLogFile();
        return files.files["LINKWELL.LOG"];
    }
    std::string printed() {
        closePrinter();
        return files.files["PRINT.TXT"];
    }
};

struct TabCase {
    int column;
    int spaces;
};

class TabTest : public FanOutTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabTest, ATabIsTheSpacesToTheNextStopInLogAndPrinter) {
    screen.column = static_cast<std::int16_t>(GetParam().column);
    captureChar('\t');
    EXPECT_EQ(screen.column, GetParam().column + GetParam().spaces);
    const std::string spaces(static_cast<std::size_t>(GetParam().spaces), ' ');
    EXPECT_EQ(logged(), spaces);
    EXPECT_EQ(printed(), spaces + "\f");
}

// Tab stops are every eight columns: 13 moves to 16, 7 moves to 8, and a tab sitting on a stop, as
// at 0 or 16, moves a full eight.
INSTANTIATE_TEST_SUITE_P(Columns, TabTest,
                         ::testing::Values(TabCase{13, 3}, TabCase{16, 8}, TabCase{0, 8}, TabCase{7, 1}),
                         [](const ::testing::TestParamInfo<TabCase>& info) {
                             return "Column" + std::to_string(info.param.column);
                         });

TEST_F(FanOutTest, BackspaceIsShownAndPrintedButNeverLogged) {
    captureText("ab\bc\r\n");
    EXPECT_EQ(cellAt(5, 1) & 0xFF, 'c');
    // The screen overwrites the b with c at column 1, and the printer gets every byte, while the
    // log drops only the backspace byte.
    EXPECT_EQ(logged(), "abc\r\n");
    EXPECT_EQ(printed(), "ab\bc\r\n\f");
}

TEST_F(FanOutTest, BytesThatAreNotDisplayableReachNothing) {
    captureText("\x1b\x07\x7f\x01");
    EXPECT_EQ(screen.column, 0);
    EXPECT_EQ(cellAt(5, 0) & 0xFF, ' ');
    EXPECT_EQ(logged(), "");
    EXPECT_EQ(printed(), "");
}

TEST_F(FanOutTest, WithGraphicsAHighByteIsShownAndLoggedButNotPrinted) {
    settings.graphics = true;
    captureText("\xB0x");
    EXPECT_EQ(cellAt(5, 0) & 0xFF, 0xB0);
    EXPECT_EQ(logged(), "\xB0x");
    EXPECT_EQ(printed(), "x\f");
}

TEST_F(FanOutTest, UnderUtf8AHighGlyphIsLoggedAsItsUtf8) {
    settings.charset = Charset::UTF8;
    // The screen keeps the raw bytes while the log gets multi-byte forms. The tab after two glyphs
    // goes from column 2 to 8, giving six spaces. The printer gets no high bytes at all.
    captureText("\x82\xC4\t\xB0x\r\n");
    EXPECT_EQ(cellAt(5, 0) & 0xFF, 0x82);
    EXPECT_EQ(cellAt(5, 1) & 0xFF, 0xC4);
    EXPECT_EQ(logged(), "\xC3\xA9\xE2\x94\x80      \xE2\x96\x91x\r\n");
    EXPECT_EQ(printed(), "      x\r\n\f");
}

TEST_F(FanOutTest, EachSwitchGuardsItsOwnTarget) {
    callState.loggingOn = false;
    // "print only" ends at column 10, so the tab adds six spaces up to 16, and only the printer
    // gets them.
    captureText("print only\t");
    callState.loggingOn = true;
    callState.printingOn = false;
    captureText("log only");
    EXPECT_EQ(cellAt(5, 0) & 0xFF, 'p');
    EXPECT_EQ(logged(), "log only");
    EXPECT_EQ(printed(), "print only      \f");
}

TEST_F(FanOutTest, CaptureTextStopsAtNul) {
    // The view holds five bytes, but capture stops at the NUL at index 2.
    captureText(std::string_view("ab\0cd", 5));
    EXPECT_EQ(logged(), "ab");
}

// ---- the printer ----

std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "x\r\n";
    return text;
}

TEST_F(FanOutTest, AFormFeedFollowsEvery54thLineFeed) {
    // 120 lines print as pages of 54, 54 and 12 lines; the last form feed comes from closing the
    // printer.
    captureText(lines(120));
    EXPECT_EQ(printed(), lines(54) + "\f" + lines(54) + "\f" + lines(12) + "\f");
}

TEST_F(FanOutTest, AFormFeedFromTheHostStartsANewPageCount) {
    // The host's own form feed after 10 lines resets the count, so the next 60 lines split as 54
    // and 6.
    captureText(lines(10) + "\f" + lines(60));
    EXPECT_EQ(printed(), lines(10) + "\f" + lines(54) + "\f" + lines(6) + "\f");
}

TEST_F(FanOutTest, EachCompletedLineReachesThePrinterAtOnce) {
    captureText("partial");
    EXPECT_EQ(files.files["PRINT.TXT"], "");
    captureText(" line\n");
    // The partial text is held back until the line feed completes the line.
    EXPECT_EQ(files.files["PRINT.TXT"], "partial line\n");
}

class PrinterTest : public CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        settings.printerEnabled = true;
        openPrinter();
        ASSERT_TRUE(printerOpen());
        callState.printingOn = true;
    }
};

TEST_F(PrinterTest, PrnIsThePrinterDeviceAndAPrintoutEndsWithOneFormFeed) {
    EXPECT_EQ(printerDevice.opens, 1);
    EXPECT_TRUE(files.created.empty());
    printChar('a');
    closePrinter();
    EXPECT_EQ(printerDevice.printed, "a\f");
    EXPECT_EQ(printerDevice.closes, 1);
    // Closing the printer also switches printing off for the call.
    EXPECT_FALSE(callState.printingOn);
}

TEST_F(CaptureTest, OnlyPrnNamesThePrinterDevice) {
    settings.printerEnabled = true;
    for (const char* name : {"prn", "PRN:", "PRN.TXT", "PRINTER"}) {
        settings.printerName = name;
        openPrinter();
        closePrinter();
    }
    // Only prn and PRN: reach the device, so any case and a trailing colon are accepted; every
    // other name is created as a file.
    EXPECT_EQ(printerDevice.opens, 2);
    EXPECT_EQ(files.created, (std::vector<std::string>{"PRN.TXT", "PRINTER"}));
}

TEST_F(PrinterTest, ACallThatPrintedNothingSendsNoFormFeed) {
    callState.printingOn = false;
    printChar('a');
    closePrinter();
    EXPECT_EQ(printerDevice.printed, "");
    EXPECT_EQ(printerDevice.closes, 1);
}

TEST_F(PrinterTest, OneFailedWriteAsksForPaperAndTriesTheLineOnceMore) {
    printerDevice.failWrites(1);
    user.press({KEY_ESC});
    for (char c : std::string("one\n")) printChar(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(user.wasShown("Printer error--check paper"));
    // After the paper notice is dismissed with Esc the line is written again, and it arrives
    // exactly once.
    EXPECT_EQ(printerDevice.printed, "one\n");
    printChar('2');
    closePrinter();
    EXPECT_EQ(printerDevice.printed, "one\n2\f");
}

TEST_F(PrinterTest, ASecondFailureCancelsPrintingForTheRestOfTheCall) {
    printerDevice.failWrites(2);
    user.press({KEY_ESC, KEY_ESC});
    for (char c : std::string("one\n")) printChar(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(user.wasShown("Printer error--check paper"));
    EXPECT_TRUE(user.wasShown("Printer error--printing canceled"));
    // The second failure disables the printer setting and the printing switch and closes the
    // device once. Later writes reach nothing, and closing again does not close it a second time.
    EXPECT_FALSE(settings.printerEnabled);
    EXPECT_FALSE(callState.printingOn);
    EXPECT_FALSE(printerOpen());
    EXPECT_EQ(printerDevice.closes, 1);

    callState.printingOn = true;  // nothing can switch it on again, but even so
    printChar('x');
    printChar('\n');
    closePrinter();
    EXPECT_EQ(printerDevice.printed, "");
    EXPECT_EQ(printerDevice.closes, 1);
}

TEST_F(PrinterTest, ACancelledPrinterShowsPrintNoneOnTheStatusLine) {
    callState.online = true;
    showCallStatus();
    EXPECT_EQ(user.rowNow(0).substr(66, 11), " \xB3 Print ON");
    printerDevice.failWrites(2);
    user.press({KEY_ESC, KEY_ESC});
    printChar('\n');
    // The substrings differ in length because NONE is two characters longer than ON.
    EXPECT_EQ(user.rowNow(0).substr(66, 13), " \xB3 Print NONE");
}

struct OpenFailure {
    const char* title;
    const char* name;
    bool deviceRefuses;
    bool createFails;
};

class PrinterOpenTest : public CaptureTest, public ::testing::WithParamInterface<OpenFailure> {};

// Whether the device refuses to open or the print file cannot be created, the user sees a notice
// naming the printer, and the session is marked not to proceed.
TEST_P(PrinterOpenTest, APrinterThatCannotBeOpenedEndsTheSession) {
    settings.printerEnabled = true;
    settings.printerName = GetParam().name;
    printerDevice.refuseOpen = GetParam().deviceRefuses;
    files.createFails = GetParam().createFails;
    user.press({KEY_ESC});
    openPrinter();
    EXPECT_TRUE(user.wasShown(std::string("Printer off--turn it on: ") + GetParam().name));
    EXPECT_FALSE(callState.proceed);
    EXPECT_FALSE(printerOpen());
}

INSTANTIATE_TEST_SUITE_P(Cases, PrinterOpenTest,
                         ::testing::Values(OpenFailure{"DeviceOff", "PRN", true, false},
                                           OpenFailure{"PrintFileNotCreated", "C:\\OUT\\PRINT.TXT", false, true}),
                         [](const ::testing::TestParamInfo<OpenFailure>& info) { return info.param.title; });

// Capture files open without any printer when none is enabled, and the session still proceeds.
TEST_F(CaptureTest, NoPrinterIsOpenedUnlessOneIsConfigured) {
    openCaptureFiles();
    EXPECT_TRUE(callState.proceed);
    EXPECT_FALSE(printerOpen());
    EXPECT_EQ(printerDevice.opens, 0);
}

}  // namespace
