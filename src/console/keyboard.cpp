#include "console/keyboard.h"

#include <algorithm>
#include <deque>

#include "console/keyboard_device.h"
#include "console/screen.h"
#include "serial/serial_port.h"
#include "serial/timer_slots.h"
#include "records/ascii_case.h"

namespace {

KeyboardDevice* keyboard = nullptr;
// Keys taken from the device by takeTypedAhead and not read yet; getKey
// hands them out first.
std::deque<KeyCode> typedAhead;
// The keys the program looks at now; empty for every key.
std::string_view watchedKeys;
void (*idleFlush)() = nullptr;

bool isWatched(KeyCode key) {
    return watchedKeys.empty() || watchedKeys.find(static_cast<char>(key)) != std::string_view::npos;
}

// Under a watch every typed key is taken from the device at once, so that
// the device's queue holds nothing an idle wait would wake for. Answers
// where the first watched key stands among the keys typed ahead (their count
// when there is none).
std::size_t firstWatchedKey() {
    while (keyboard->keyWaiting()) typedAhead.push_back(keyboard->takeKey());
    return static_cast<std::size_t>(std::find_if(typedAhead.begin(), typedAhead.end(), isWatched) -
                                    typedAhead.begin());
}

// Everything a reader of the logfile or the user should see before the
// program goes to sleep. The held-back output goes first: writing it may
// put a message on the screen.
void flushBeforeSleep() {
    if (idleFlush) idleFlush();
    flushScreen();
}

}  // namespace

void setKeyboardDevice(KeyboardDevice* device) {
    keyboard = device;
    typedAhead.clear();
    watchedKeys = {};
}

KeyWatch::KeyWatch(std::string_view keys) : previous_(watchedKeys) {
    watchedKeys = keys;
}

KeyWatch::~KeyWatch() {
    watchedKeys = previous_;
}

KeyCode getKey() {
    if (!watchedKeys.empty()) {
        for (;;) {
            const std::size_t at = firstWatchedKey();
            if (at < typedAhead.size()) {
                const KeyCode key = typedAhead[at];
                typedAhead.erase(typedAhead.begin() + static_cast<std::ptrdiff_t>(at));
                return key;
            }
            flushBeforeSleep();
            keyboard->waitForActivity(-1);
        }
    }
    if (!typedAhead.empty()) {
        const KeyCode key = typedAhead.front();
        typedAhead.pop_front();
        return key;
    }
    while (!keyboard->keyWaiting()) {
        flushBeforeSleep();
        keyboard->waitForActivity(-1);
    }
    return keyboard->takeKey();
}

bool keyWaiting() {
    if (!watchedKeys.empty()) {
        const std::size_t at = firstWatchedKey();
        return at < typedAhead.size();
    }
    return !typedAhead.empty() || keyboard->keyWaiting();
}

void waitForKey(KeyCode code) {
    while (getKey() != code) {
    }
}

KeyCode waitEnterOrEsc() {
    for (;;) {
        KeyCode key = getKey();
        if (key == KEY_ENTER || key == KEY_ESC) return key;
    }
}

bool pollKey(KeyCode code) {
    if (!keyWaiting()) return false;
    return getKey() == code;
}

bool isExitKey(KeyCode code, std::string_view list) {
    if (code == KEY_ENTER || code == KEY_ESC) return true;
    code = static_cast<KeyCode>(upperAscii(static_cast<char>(code)));
    return list.find(static_cast<char>(code)) != std::string_view::npos;
}

bool takeTypedAhead(KeyCode code) {
    while (keyboard->keyWaiting()) typedAhead.push_back(keyboard->takeKey());
    const auto found = std::find(typedAhead.begin(), typedAhead.end(), code);
    if (found == typedAhead.end()) return false;
    typedAhead.erase(typedAhead.begin(), found + 1);
    return true;
}

void setIdleFlush(void (*flush)()) {
    idleFlush = flush;
}

void idleWait(int hundredths) {
    flushBeforeSleep();
    // Under a watch, keys nobody looks at now must not cut the sleep short.
    const bool keyReady = watchedKeys.empty() ? !typedAhead.empty() : keyWaiting();
    if (!keyReady) keyboard->waitForActivity(hundredths);
    // The line's reader may have left an XOFF or XON owed to the remote; it
    // goes out now rather than when the program next reads the line.
    (void)pollReceive();
}

void idleWaitForLine(int hundredths) {
    flushBeforeSleep();
    keyboard->waitForLine(hundredths);
    (void)pollReceive();
}

int delay(std::uint16_t hundredths) {
    startSlot(SLOT_DELAY, hundredths);
    for (;;) {
        if (!slotRunning(SLOT_DELAY)) return 0;
        if (keyWaiting()) return 1;
        idleWait(slotRemaining(SLOT_DELAY));
    }
}
