#include <cstddef>
#include <string>
#include <vector>

#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "files/file_search.h"

namespace {

// The one search in progress: the names that matched its pattern and how
// many of them have been handed out.
struct FindState {
    std::vector<std::string> names;
    std::size_t next = 0;
};
FindState findState;

constexpr std::size_t LIST_PATTERN_LIMIT = 49;
constexpr int NAMES_PER_LINE = 5;

FindResult handOutNext(std::string& buffer) {
    if (findState.next >= findState.names.size())
        return NO_MATCH;
    buffer = findState.names[findState.next++];
    return MATCH_FOUND;
}

// After a name: F4 ends the list; any other key pauses it until the next
// key, which ends it when it is F4.
bool listStopped() {
    if (!keyWaiting())
        return false;
    if (getKey() == KEY_F4)
        return true;
    return getKey() == KEY_F4;
}

}  // namespace

FindResult findFirstFile(std::string& buffer) {
    findState.names = fileDevice().match(buffer);
    findState.next = 0;
    return handOutNext(buffer);
}

FindResult findNextFile(std::string& buffer) {
    return handOutNext(buffer);
}

int listMatchingFiles(std::string_view pattern) {
    const std::string kept(pattern.substr(0, LIST_PATTERN_LIMIT));
    crLf();
    drawKeyBarFrame();
    setKeyLabel(3, " Pause");
    setKeyLabel(4, " Exit ");

    int count = 0;
    int column = 0;
    std::string buffer = kept;
    for (int found = findFirstFile(buffer); found; found = findNextFile(buffer)) {
        printMessage(buffer);
        ++count;
        if (++column < NAMES_PER_LINE) {
            printMessage("\t");
            if (buffer.size() < 8)
                printMessage("\t");
        } else {
            crLf();
            column = 0;
        }
        if (listStopped())
            break;
    }

    crLf();
    if (count == 0)
        printMessage("No file of type " + kept);
    drawOnlineKeyBar();
    return count;
}

void resetFileSearch() {
    setFileSearchVariables({"PATH"}, false);
    findState = FindState{};
}
