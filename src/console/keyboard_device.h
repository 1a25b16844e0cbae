// What the keyboard layer needs from the host: a queue of keystrokes and a
// way to sleep until something happens.
#pragma once

#include <cstdint>

class KeyboardDevice {
public:
    virtual ~KeyboardDevice() = default;
    // A keystroke is waiting; nothing is consumed.
    virtual bool keyWaiting() = 0;
    // Takes the waiting keystroke as a KeyCode (0x80 + PC scan code for keys
    // without an ASCII byte). Only called when keyWaiting() is true.
    virtual std::uint8_t takeKey() = 0;
    // Blocks until a key is waiting, something else wakes the program (a byte
    // from the line), or the given hundredths of a second have passed; a
    // negative limit waits without one. Returns at once when a key already waits.
    virtual void waitForActivity(int hundredths) = 0;
    // As waitForActivity, but a waiting key does not end the wait: for the
    // waits that read only the line.
    virtual void waitForLine(int hundredths) { waitForActivity(hundredths); }
};

void setKeyboardDevice(KeyboardDevice* device);
