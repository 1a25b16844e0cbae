/*
 * Draws each function-key bar into row 24 of the fixture's screen and checks its 80 characters and
 * cell attributes. The fixture gives each colour slot a distinct value, so a cell's attribute
 * shows whether the key-number, offline, online set-1 or set-2 colour was used. Offline bars share
 * one frame of key numbers, and each bar writes its labels over that frame. Online bars take their
 * labels from the key set, from the service, and from two user labels in the settings.
 */
#include <string>

#include "console/key_bar.h"
#include "console_fixture.h"

namespace {

class KeyBarTest : public ConsoleTest {
protected:
    void SetUp() override {
        // The base setup runs first, so the assignments below override whatever it leaves in these
        // slots. ATTR_FIELD (0x31) is also the colour the offline bars use for their labels and
        // gaps.
        ConsoleTest::SetUp();
        // Distinct values, so that each bar colour can be told apart.
        attributes.slot[ATTR_FIELD] = 0x31;
        // Online bar colour for key set 0, which the exit bar also takes while online.
        attributes.slot[ATTR_BAR_SET1] = 0x17;
        // Online bar colour for key set 1.
        attributes.slot[ATTR_BAR_SET2] = 0x2E;
        // Colour of the key numbers, which is the same in every call state.
        attributes.slot[ATTR_KEYNUM] = 0x1F;
    }
};

// One offline bar: its trace name, the function that draws it and the full 80-column text expected
// on row 24.
struct BarCase {
    const char* name;
    void (*draw)();
    std::string row;
};

TEST_F(KeyBarTest, OfflineBarsLayTheirLabelsOverTheFrame) {
    // Long labels overwrite the frame. In the send bar, " Stop Send" runs from column 26 to 35 and
    // covers the 5 that the frame puts at column 33. Likewise " Go online" covers the 9 at column
    // 65.
    const BarCase cases[] = {
        {"exit", drawExitBar,
         "F1       2       3       4       5       6       7       8       9      10 Exit "},
        {"go online", drawGoOnlineBar,
         "F1 Help  2       3       4       5       6       7       8 Go online    10 Exit "},
        {"menu", drawMenuBar,
         "F1 Help  2       3       4       5Other  6       7       8 Go online    10 Exit "},
        {"redial", drawRedialBar,
         "F1 Help  2       3 DOS   4       5Voice  6ReDial 7Status 8 Go online    10 Exit "},
        {"send", drawSendBar,
         "F1       2       3       4 Stop Send     6       7       8       9      10      "},
        {"recall", drawRecallBar,
         "F1       2       3       4       5       6Clear Recall Screen    9      10      "},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearRows(24, 24, ATTR_TEXT);
        // A blank row and a known cursor position let the checks below show that drawing leaves
        // the cursor where it was.
        moveCursor(7, 11);
        c.draw();
        EXPECT_EQ(rowText(24), c.row);
        // Column 0 is the F of F1 and column 73 the 0 of 10. Columns 3 and 70 fall inside a label
        // and in the gap before 10.
        EXPECT_EQ(attributeAt(24, 0), 0x1F) << "key numbers";
        EXPECT_EQ(attributeAt(24, 73), 0x1F);
        EXPECT_EQ(attributeAt(24, 3), 0x31) << "labels and gaps in the offline colour";
        EXPECT_EQ(attributeAt(24, 70), 0x31);
        EXPECT_EQ(screen.row, 7);
        EXPECT_EQ(screen.column, 11);
        EXPECT_EQ(screen.cursorDepth, 0);
    }
}

TEST_F(KeyBarTest, BarColourFollowsTheCallState) {
    struct Case {
        bool online;
        int keySet;
        std::uint8_t label;
    } cases[] = {{false, 0, 0x31}, {true, 0, 0x17}, {true, 1, 0x2E}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "online " << c.online << " set " << c.keySet);
        callState.online = c.online;
        callState.keySet = c.keySet;
        drawExitBar();
        // Column 75 is inside the Exit label and column 20 inside the empty label of key 3, so
        // both take the bar colour. Column 72, the 1 of 10, keeps 0x1F in every state.
        EXPECT_EQ(attributeAt(24, 75), c.label);
        EXPECT_EQ(attributeAt(24, 20), c.label);
        EXPECT_EQ(attributeAt(24, 72), 0x1F);
    }
}

// ITT differs from the unknown service only at key 4. RCA matches the unknown service. CIS and MCI
// share one row, with UserID at key 3 and Log at key 7.
TEST_F(KeyBarTest, OnlineSet1LabelsDependOnTheService) {
    struct Case {
        ServiceType service;
        std::string row;
    } cases[] = {
        {ServiceType::ITT, "F1 Help  2 Set 2 3HereIs 4 Mail  5SnapSh 6Recall 7 WRU   8Print  9 Edit 10HangUp"},
        {ServiceType::RCA, "F1 Help  2 Set 2 3HereIs 4PassWd 5SnapSh 6Recall 7 WRU   8Print  9 Edit 10HangUp"},
        {ServiceType::CIS, "F1 Help  2 Set 2 3UserID 4PassWd 5SnapSh 6Recall 7 Log   8Print  9 Edit 10HangUp"},
        {ServiceType::MCI, "F1 Help  2 Set 2 3UserID 4PassWd 5SnapSh 6Recall 7 Log   8Print  9 Edit 10HangUp"},
        {ServiceType::UNKNOWN, "F1 Help  2 Set 2 3HereIs 4PassWd 5SnapSh 6Recall 7 WRU   8Print  9 Edit 10HangUp"},
    };
    // Only the service changes from case to case. keySet keeps the fixture's value, and the 0x17
    // at column 20 shows that this is key set 0.
    callState.online = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.service));
        settings.service = c.service;
        drawOnlineKeyBar();
        EXPECT_EQ(rowText(24), c.row);
        EXPECT_EQ(attributeAt(24, 20), 0x17);
    }
}

TEST_F(KeyBarTest, OnlineSet2ShowsTheUserKeyLabels) {
    callState.online = true;
    callState.keySet = 1;
    // Each user label fills the six cells after its key number: fk1Label lands after the 7 and
    // fk2Label after the 8.
    settings.fk1Label = "Mail  ";
    settings.fk2Label = " News ";
    drawOnlineKeyBar();
    EXPECT_EQ(rowText(24),
              "F1ShoFil 2Set 1  3 DOS   4 Send  5XM Rec 6XM Snd 7Mail   8 News  9Break 10HangUp");
    // Column 50 is the M of the first user label, just after the 7 at column 49.
    EXPECT_EQ(attributeAt(24, 50), 0x2E);
}

TEST_F(KeyBarTest, OnlineBarIsNotDrawnOffline) {
    clearRows(24, 24, ATTR_TEXT);
    // Offline the call draws nothing. The row stays as clearRows left it: blank, and in the
    // attribute the check expects at column 0.
    drawOnlineKeyBar();
    EXPECT_EQ(rowText(24), std::string(80, ' '));
    EXPECT_EQ(attributeAt(24, 0), 0x17);
}

TEST_F(KeyBarTest, BlankKeyBarUsesTheCurrentAttribute) {
    drawMenuBar();
    // setRegion makes the ATTR_STATUS slot the current attribute, and blankKeyBar paints with that
    // rather than any bar colour. The menu bar drawn first gives it text to erase.
    setRegion(1, 23, ATTR_STATUS);
    blankKeyBar();
    EXPECT_EQ(rowText(24), std::string(80, ' '));
    EXPECT_EQ(attributeAt(24, 40), 0x13);
}

}  // namespace
