/*
 * Shows a chain of help pages in one free window that covers the screen. Each page gets its lines
 * (or the current settings), then a rule and a footer that names the keys. Spacebar follows the
 * page's next link and redraws into the same window. Esc closes the window, and the last page of a
 * chain waits for Esc alone.
 */
#include "console/help.h"

#include "console/help_pages.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/windows.h"
#include "console/settings_page.h"

namespace {

constexpr int TEXT_COLUMN = 4;
constexpr int LAST_TEXT_ROW = 22;
constexpr int RULE_ROW = 23;
constexpr int FOOTER_ROW = 24;
constexpr std::uint8_t HORIZONTAL_LINE = 0xC4;

// The footer's wording depends on whether a next page exists, so the last page of a chain offers
// only Esc.
void writeFooter(bool hasNext) {
    windowCursor.row = RULE_ROW;
    windowCursor.column = 0;
    windowFill(SCREEN_COLUMNS, HORIZONTAL_LINE, ATTR_TEXT);
    windowCursor.row = FOOTER_ROW;
    if (hasNext) {
        windowCursor.column = 15;
        windowPrint("Press \x02Spacebar\x02 for more help or \x02" "Esc\x02" "ape to leave help.");
    } else {
        windowCursor.column = 32;
        windowPrint("Press \x02" "Esc\x02" "ape");
    }
}

// Draws one page into the window, which is opened (or redrawn when it is
// already open) over the whole screen. False when it could not be opened.
bool drawPage(int window, int page) {
    if (!openWindow(window, 0, FOOTER_ROW, ATTR_TEXT, 0, false)) return false;
    windowCursor.window = window;
    windowCursor.row = 0;
    windowCursor.column = TEXT_COLUMN;
    if (page == SETTINGS_HELP_PAGE)
        fillSettingsPage();
    else
        writeHelpLines(helpPages[page].lines);
    writeFooter(helpPages[page].next != NO_NEXT_PAGE);
    showWindow(window);
    return true;
}

}  // namespace

void writeHelpLines(std::span<const std::string_view> lines) {
    int row = 0;
    for (std::string_view line : lines) {
        // Rows past 22 belong to the rule and the footer, so any extra lines are dropped.
        if (row > LAST_TEXT_ROW) break;
        windowCursor.row = row;
        windowCursor.column = TEXT_COLUMN;
        windowPrint(line);
        ++row;
    }
}

void showHelp(int page) {
    if (page < 0 || page >= HELP_PAGE_COUNT) return;
    int window = firstFreeWindow();
    // With no free window, no help is shown.
    if (window >= WINDOW_COUNT) return;

    for (;;) {
        if (!drawPage(window, page)) return;
        int next = helpPages[page].next;
        if (next == NO_NEXT_PAGE) {
            // Only Esc leaves the last page; Spacebar does nothing there.
            waitForKey(KEY_ESC);
            break;
        }
        KeyCode key;
        do {
            key = getKey();
        } while (key != KEY_SPACE && key != KEY_ESC);
        if (key == KEY_ESC) break;
        page = next;
    }
    // Every way out of the loop, except a page that fails to draw, closes the window here.
    closeWindowAndBar(window);
}
