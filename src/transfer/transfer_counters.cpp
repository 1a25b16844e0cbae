/*
 * Prints a labelled counter at a fixed column of the status row, saving the cursor first and
 * restoring it afterwards so the caller's position is kept.
 */
#include "transfer/transfer_counters.h"

#include <string>
#include <string_view>

#include "console/screen.h"

namespace {

constexpr int RECORD_COLUMN = 40;
constexpr int RESEND_COLUMN = 60;

void showCounter(int column, std::string_view label, std::uint16_t count) {
    pushCursor();
    printAt(STATUS_ROW, column, std::string(label) + std::to_string(count));
    popCursorQuiet();
}

}  // namespace

void showRecordCount(std::uint16_t count) {
    showCounter(RECORD_COLUMN, "\xB3 Record ", count);
}

void showResendCount(std::uint16_t count) {
    showCounter(RESEND_COLUMN, "Re-sends ", count);
}
