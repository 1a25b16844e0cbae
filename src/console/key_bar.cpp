// The function-key bar on the last row: its ten-slot frame, the label sets,
// and its colour, which follows the call's state.
#include "console/key_bar.h"

#include "console/screen.h"
#include "records/session_settings.h"

namespace {

constexpr int KEY_COUNT = 10;

// An offline bar uses ATTR_FIELD. Online, key set 0 uses ATTR_BAR_SET1 and any other set uses
// ATTR_BAR_SET2.
int barSlot() {
    if (!callState.online) return ATTR_FIELD;
    return callState.keySet == 0 ? ATTR_BAR_SET1 : ATTR_BAR_SET2;
}

void drawOnlineSet1() {
    const auto service = static_cast<int>(settings.service);
    // Services that come at or after MCI in ServiceType count as named and get UserID and Log;
    // earlier ones get HereIs and WRU.
    const bool namedService = service >= static_cast<int>(ServiceType::MCI);
    setKeyLabel(1, " Help ");
    setKeyLabel(2, " Set 2");
    setKeyLabel(3, namedService ? "UserID" : "HereIs");
    setKeyLabel(4, settings.service == ServiceType::ITT ? " Mail " : "PassWd");
    setKeyLabel(5, "SnapSh");
    setKeyLabel(6, "Recall");
    setKeyLabel(7, namedService ? " Log  " : " WRU  ");
    setKeyLabel(8, "Print ");
    setKeyLabel(9, " Edit ");
    setKeyLabel(10, "HangUp");
}

void drawOnlineSet2() {
    setKeyLabel(1, "ShoFil");
    setKeyLabel(2, "Set 1 ");
    setKeyLabel(3, " DOS  ");
    setKeyLabel(4, " Send ");
    setKeyLabel(5, "XM Rec");
    setKeyLabel(6, "XM Snd");
    setKeyLabel(7, settings.fk1Label);
    setKeyLabel(8, settings.fk2Label);
    setKeyLabel(9, "Break ");
    setKeyLabel(10, "HangUp");
}

}  // namespace

// Key n's number goes at column 8*(n-1) and its label at 8*n-6. So key 1 sits at columns 0 and 2,
// and key 10 at 72 and 74, which leaves six columns per label.
void drawKeyBarFrame() {
    static constexpr std::string_view numbers[KEY_COUNT] = {"F1", " 2", " 3", " 4", " 5",
                                                            " 6", " 7", " 8", " 9", "10"};
    pushCursor();
    clearRows(KEY_BAR_ROW, KEY_BAR_ROW, barSlot());
    for (int key = 1; key <= KEY_COUNT; ++key) {
        setPosition(KEY_BAR_ROW, 8 * (key - 1));
        printInSlot(ATTR_KEYNUM, numbers[key - 1]);
    }
    popCursorQuiet();
}

// A label longer than six characters runs over the keys after it: " Go online" at column 58 covers
// key 9's number at 64.
void setKeyLabel(int key, std::string_view label) {
    pushCursor();
    setPosition(KEY_BAR_ROW, 8 * key - 6);
    printInSlot(barSlot(), label);
    popCursorQuiet();
}

void drawExitBar() {
    drawKeyBarFrame();
    setKeyLabel(10, " Exit ");
}

void drawGoOnlineBar() {
    drawExitBar();
    setKeyLabel(1, " Help ");
    setKeyLabel(8, " Go online");
}

void drawMenuBar() {
    drawGoOnlineBar();
    setKeyLabel(5, "Other ");
}

// Each bar draws the one below it and then relabels keys. Later labels overwrite earlier ones, as
// Voice replaces Other on key 5.
void drawRedialBar() {
    drawMenuBar();
    setKeyLabel(3, " DOS  ");
    setKeyLabel(5, "Voice ");
    setKeyLabel(6, "ReDial");
    setKeyLabel(7, "Status");
}

void drawSendBar() {
    drawKeyBarFrame();
    setKeyLabel(4, " Stop Send  ");
}

// "Clear Recall Screen" starts at column 42 and covers the slots of keys 7 and 8.
void drawRecallBar() {
    pushCursor();
    drawKeyBarFrame();
    setKeyLabel(6, "Clear Recall Screen");
    popCursorQuiet();
}

// Offline nothing is drawn, and whatever bar is there stays.
void drawOnlineKeyBar() {
    if (!callState.online) return;
    drawKeyBarFrame();
    if (callState.keySet == 0)
        drawOnlineSet1();
    else
        drawOnlineSet2();
}

void blankKeyBar() {
    clearRows(KEY_BAR_ROW, KEY_BAR_ROW, ATTR_CURRENT);
}
