// Key codes and the keyboard waits.
#pragma once

#include <cstdint>
#include <string_view>

using KeyCode = std::uint8_t;

constexpr KeyCode KEY_BACKSPACE = 0x08;
constexpr KeyCode KEY_ENTER = 0x0D;
constexpr KeyCode KEY_ESC = 0x1B;
constexpr KeyCode KEY_SPACE = 0x20;
constexpr KeyCode KEY_F1 = 0xBB;
constexpr KeyCode KEY_F2 = 0xBC;
constexpr KeyCode KEY_F3 = 0xBD;
constexpr KeyCode KEY_F4 = 0xBE;
constexpr KeyCode KEY_F5 = 0xBF;
constexpr KeyCode KEY_F6 = 0xC0;
constexpr KeyCode KEY_F7 = 0xC1;
constexpr KeyCode KEY_F8 = 0xC2;
constexpr KeyCode KEY_F9 = 0xC3;
constexpr KeyCode KEY_F10 = 0xC4;
constexpr KeyCode KEY_PC_HOME = 0xC7;
constexpr KeyCode KEY_ARROW_UP = 0xC8;
constexpr KeyCode KEY_PAGE_UP = 0xC9;
constexpr KeyCode KEY_PC_END = 0xCF;
constexpr KeyCode KEY_ARROW_DOWN = 0xD0;
constexpr KeyCode KEY_PAGE_DOWN = 0xD1;
constexpr KeyCode KEY_ALT_F1 = 0xE8;

// The keys that end the Communications Menu entry field besides Enter and Esc.
inline constexpr std::string_view MENU_EXIT_KEYS = "\xBB\xBF\xC2\xC4\xE8";

KeyCode getKey();  // blocks (idle) until a key is pressed
bool keyWaiting();
// While a watch lives, the program sees only the keys it names: keyWaiting
// answers whether one of them has been typed, getKey takes the first of them
// and every wait ends only for them. Every other key typed meanwhile stays
// queued, in order, for whoever reads keys once the watch has ended. An empty
// list watches every key; a watch ends by putting back the one before it.
class KeyWatch {
public:
    explicit KeyWatch(std::string_view keys);
    ~KeyWatch();
    KeyWatch(const KeyWatch&) = delete;
    KeyWatch& operator=(const KeyWatch&) = delete;

private:
    std::string_view previous_;
};
void waitForKey(KeyCode code);
KeyCode waitEnterOrEsc();
bool pollKey(KeyCode code);
bool isExitKey(KeyCode code, std::string_view list);
// Looks through the keys typed so far without waiting. When code is among
// them, it is taken together with every key typed before it and the answer
// is true; the keys after it stay for getKey. Otherwise nothing is lost.
bool takeTypedAhead(KeyCode code);
// Flushes the screen and sleeps until a key, a line wake-up or the time limit
// (hundredths; negative for none). Every polling loop idles through this.
void idleWait(int hundredths);
// The same for waits that look only at the line: keys typed meanwhile stay
// queued and do not end the sleep.
void idleWaitForLine(int hundredths);
// Output held back while the program is busy (the logfile's buffer) is
// written out by this function before every sleep, before the screen.
void setIdleFlush(void (*flush)());
// 0 when the time ran out, 1 as soon as a key is waiting (not consumed).
int delay(std::uint16_t hundredths);
