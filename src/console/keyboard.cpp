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
void (*idleFlush)() = nullptr;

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
}

KeyCode getKey() {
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
    if (typedAhead.empty()) keyboard->waitForActivity(hundredths);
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
