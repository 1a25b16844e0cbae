/*
 * Builds the version line from a number and the compiler's __DATE__ and __TIME__ strings, and
 * shows it until a key is pressed, after which the cursor and the call status line are put back.
 */
#include "modem/version.h"

#include <cstdio>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/call_status.h"

namespace {

// The name's place in the list divided by 3 plus 1: "Mar" is found at 6, giving month 3; a name
// not found gives 0.
int monthNumber(std::string_view name) {
    constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::size_t at = months.find(name.substr(0, 3));
    return at == std::string_view::npos ? 0 : static_cast<int>(at / 3) + 1;
}

}  // namespace

std::string versionText(int number, std::string_view buildDate, std::string_view buildTime) {
    // buildDate: "Mar  5 1988" (day padded with a blank); buildTime: "09:05:07".
    int month = monthNumber(buildDate);
    int day = 0;
    // Only digits count, so " 5" gives day 5 and "12" gives 12.
    for (char c : buildDate.substr(4, 2))
        if (c >= '0' && c <= '9') day = day * 10 + (c - '0');
    // The year's last two digits: "Mar  5 1988" gives "88".
    std::string_view year = buildDate.substr(9, 2);

    char text[64];
    // The precision keeps HH:MM of the time; number 12 with the dates above gives "Version 00012
    // 03/05/88 09:05.  ".
    std::snprintf(text, sizeof text, "Version %05d %02d/%02d/%.*s %.*s.  ", number, month, day,
                  static_cast<int>(year.size()), year.data(),
                  static_cast<int>(buildTime.substr(0, 5).size()), buildTime.data());
    return text;
}

std::string programVersion() {
    return versionText(LINKWELL_VERSION_NUMBER, __DATE__, __TIME__);
}

std::string releaseLine() {
    return std::string("linkwell ") + LINKWELL_RELEASE;
}

void showVersion() {
    pushCursor();
    printAt(0, 1, programVersion());
    getKey();
    popCursor();
    showCallStatus();
}
