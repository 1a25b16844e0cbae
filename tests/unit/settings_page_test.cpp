/*
 * Checks the text and colours of the settings page that fillSettingsPage writes into a full-screen
 * window. Each test shows the page through showPage and then reads rows back from the fake video.
 * RowsShowTheSettings resets the shared settings and callState before each case, marks a call
 * start at a fixed clock reading, and compares each row with a left and a right text placed by
 * pairRow. The other two tests check the highlighted title row and a left value long enough to
 * reach the right column.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "console/screen.h"
#include "console/windows.h"
#include "console_fixture.h"
#include "records/session_settings.h"
#include "console/settings_page.h"
#include "fake_clock.h"
#include "serial/timer_slots.h"

namespace {

class SettingsPageTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // The fake clock reads 14:05:09 unless a test changes it, and setClockDevice makes the
        // page code read this clock.
        clock.reading = {1990, 6, 1, 14, 5, 9, 42};
        setClockDevice(&clock);
    }

    // The page as the help shows it: a window over the whole screen with its
    // text cursor at row 0.
    void showPage() {
        ASSERT_EQ(openWindow(0, 0, 24, ATTR_TEXT, 0, false), 1);
        windowCursor = WindowCursor{0, 0, 4};
        // The page is filled before showWindow so the shown window holds it, and flushScreen puts
        // it on the fake video before the window is closed. The tests read video only after
        // showPage returns.
        fillSettingsPage();
        showWindow(0);
        flushScreen();
        closeWindow(0, true);
    }

    FakeClock clock;
};

// The row with the left text from column 4 and the right text from column 40.
std::string pairRow(const std::string& left, const std::string& right) {
    // A left text longer than 36 characters runs past column 40, and any right text then
    // overwrites it from there.
    std::string row(80, ' ');
    row.replace(4, left.size(), left);
    row.replace(40, right.size(), right);
    return row;
}

using Rows = std::map<int, std::pair<std::string, std::string>>;

// Rows 4 to 15 with default settings and no call. The time row shows the clock's 14:05:09 and an
// online time of zero.
const Rows DEFAULT_ROWS = {
    {4, {"Service ", "Network NONE"}},
    {5, {"Logfile LINKWELL.LOG", "Logging OFF"}},
    {6, {"Printer PRN", "Printing OFF"}},
    {7, {"Number ", "AtDelay 10"}},
    {8, {"Emulate VT100", "Graphics NO"}},
    {9, {"Protocol Xmodem Checksum", "LineDelay 1"}},
    {10, {"Port COM1", "Baud 1200"}},
    {11, {"Init ATE1", "Init2 "}},
    {12, {"Duplex FULL", "Parity NONE"}},
    {13, {"Bits 8", "Stops 1"}},
    {14, {"Current time: 14:05:09", "Time online: 00:00:00"}},
    {15, {"Charset CP437", ""}},
};

// rows is taken by value, so DEFAULT_ROWS stays unchanged. Each listed row replaces both texts of
// that row.
Rows withChanges(Rows rows, const Rows& changes) {
    for (const auto& [row, texts] : changes) rows[row] = texts;
    return rows;
}

// set runs after the reset and must leave the page as rows describes; any row not listed must be
// blank.
struct PageCase {
    const char* name;
    std::function<void()> set;
    Rows rows;
};

TEST_F(SettingsPageTest, RowsShowTheSettings) {
    const PageCase cases[] = {
        {"defaults, not online", [] {}, DEFAULT_ROWS},
        {"a telex call keeps the last BAUD text",
         [] {
             settings.baud = 2400;
             settings.baudText = "2400";
             settings.phoneNumber = "5551234";
             settings.service = ServiceType::ITT;
             // Applying the ITT profile turns emulation to NONE and duplex to HALF, while the page
             // still shows the 2400 held in baudText.
             applyServiceProfile();
         },
         withChanges(DEFAULT_ROWS, {
             {4, {"Service ITT", "Network NONE"}},
             {7, {"Number 5551234", "AtDelay 10"}},
             {8, {"Emulate NONE", "Graphics NO"}},
             {10, {"Port COM1", "Baud 2400"}},
             {12, {"Duplex HALF", "Parity NONE"}},
         })},
        {"CompuServe through TYMNET",
         [] {
             settings.service = ServiceType::CIS;
             applyServiceProfile();
             settings.network = NetworkType::TYMNET;
             // The TYMNET profile raises AtDelay to 25, and the number row stays empty.
             applyNetworkProfile();
         },
         withChanges(DEFAULT_ROWS, {
             {4, {"Service CompuServe", "Network TYMNET"}},
             {7, {"Number ", "AtDelay 25"}},
         })},
        {"online with logging, printing and every line setting changed",
         [] {
             callState.online = true;
             callState.loggingOn = true;
             callState.printingOn = true;
             settings.logFileName = "CALLS.LOG";
             settings.printerName = "PRINT.TXT";
             settings.emulation = EmulationFamily::VIDTEX;
             settings.graphics = true;
             settings.charset = Charset::UTF8;
             settings.halfDuplex = true;
             settings.xmodemCrc = true;
             // The stored 35 appears on the page as LineDelay 3, and port index 1 appears as COM2.
             settings.lineDelay = 35;
             settings.port = 1;
             settings.initString = "ATE1L1";
             settings.init2String = "ATX4";
             settings.parity = Parity::EVEN;
             settings.dataBits = 7;
             settings.stopBits = 2;
             // The network is set without applyNetworkProfile, so AtDelay keeps 10.
             settings.network = NetworkType::UNINET;
         },
         withChanges(DEFAULT_ROWS, {
             {4, {"Service ", "Network UNINET"}},
             {5, {"Logfile CALLS.LOG", "Logging ON"}},
             {6, {"Printer PRINT.TXT", "Printing ON"}},
             {8, {"Emulate VIDTEX", "Graphics YES"}},
             {9, {"Protocol Xmodem CRC", "LineDelay 3"}},
             {10, {"Port COM2", "Baud 1200"}},
             {11, {"Init ATE1L1", "Init2 ATX4"}},
             {12, {"Duplex HALF", "Parity EVEN"}},
             {13, {"Bits 7", "Stops 2"}},
             {14, {"Current time: 14:05:09", "Time online: 01:03:06"}},
             {15, {"Charset UTF8", ""}},
         })},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both globals are reset so one case's changes do not reach the next.
        settings = SessionSettings{};
        callState = CallState{};
        // The call started at 13:02:03.
        clock.reading = {1990, 6, 1, 13, 2, 3, 0};
        // markCallStart takes 13:02:03. With the clock back at 14:05:09, the online case shows
        // 14:05:09 minus 13:02:03, which is 01:03:06. The cases with online false show 00:00:00
        // even though a start was marked.
        markCallStart();
        clock.reading = {1990, 6, 1, 14, 5, 9, 42};
        c.set();

        showPage();

        // Rows 0 to 22 are checked here. Row 1 holds the title, which
        // TitleIsHighlightedFromColumn24 checks.
        for (int row = 0; row < 23; ++row) {
            auto found = c.rows.find(row);
            if (found != c.rows.end()) {
                EXPECT_EQ(video.text(row), pairRow(found->second.first, found->second.second))
                    << "row " << row;
            } else if (row != 1) {
                EXPECT_EQ(video.text(row), std::string(80, ' ')) << "row " << row;
            }
        }
    }
}

TEST_F(SettingsPageTest, TitleIsHighlightedFromColumn24) {
    showPage();
    std::string expected(80, ' ');
    // The 25-character title fills columns 24 to 48, and only those columns carry the highlight
    // attribute.
    expected.replace(24, 25, "Current Linkwell Settings");
    EXPECT_EQ(video.text(1), expected);
    for (int column = 0; column < 80; ++column) {
        bool highlighted = column >= 24 && column < 49;
        EXPECT_EQ(video.attribute(1, column),
                  attributes.slot[highlighted ? ATTR_HIGHLIGHT : ATTR_TEXT])
            << "column " << column;
    }
    // The body text uses the plain text attribute, not the highlight.
    EXPECT_EQ(video.attribute(4, 4), attributes.slot[ATTR_TEXT]);
}

TEST_F(SettingsPageTest, LongLeftValueRunsUnderTheRightLabel) {
    // Long enough that "Number " plus this value passes column 40.
    settings.phoneNumber = "1-800-555-0100,,,,,,,,,,,,,,,,,,,,,,,,,,9999";
    showPage();
    std::string expected = pairRow("Number 1-800-555-0100,,,,,,,,,,,,,,,,,,,,,,,,,,9999", "");
    // The right label overwrites 10 characters of the left value at column 40, and the rest of the
    // left value stays after it.
    expected.replace(40, 10, "AtDelay 10");
    EXPECT_EQ(video.text(7), expected);
}

}  // namespace
