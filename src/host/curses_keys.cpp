#define NCURSES_WIDECHAR 1
#include "host/curses_keys.h"

#include <curses.h>

namespace {

constexpr int SCAN = 0x80;

struct KeyEntry {
    int key;
    int code;
};

// Editing keys with their PC scan codes.
constexpr KeyEntry EDITING_KEYS[] = {
    {KEY_BACKSPACE, 0x08},     {KEY_ENTER, 0x0D},         {KEY_UP, SCAN + 0x48},
    {KEY_DOWN, SCAN + 0x50},   {KEY_LEFT, SCAN + 0x4B},   {KEY_RIGHT, SCAN + 0x4D},
    {KEY_HOME, SCAN + 0x47},   {KEY_END, SCAN + 0x4F},    {KEY_PPAGE, SCAN + 0x49},
    {KEY_NPAGE, SCAN + 0x51},  {KEY_IC, SCAN + 0x52},     {KEY_DC, SCAN + 0x53},
    {KEY_BTAB, SCAN + 0x0F},
};

// Keys besides letters and digits that give a code of their own with Alt
// held: Backspace, Enter, Esc, the space bar (a plain blank) and the
// punctuation keys of the enhanced keyboard (Alt-[ cannot be told from the
// start of a control sequence).
constexpr KeyEntry ALT_KEYS[] = {
    {0x7F, SCAN + 0x0E}, {0x08, SCAN + 0x0E}, {'\r', SCAN + 0x1C}, {'\n', SCAN + 0x1C},
    {0x1B, SCAN + 0x01}, {' ', ' '},          {']', SCAN + 0x1B},  {';', SCAN + 0x27},
    {'\'', SCAN + 0x28}, {'`', SCAN + 0x29},  {'\\', SCAN + 0x2B}, {',', SCAN + 0x33},
    {'.', SCAN + 0x34},  {'/', SCAN + 0x35},
};

constexpr int SCAN_F1 = 0x3B;
constexpr int SCAN_ALT_F1 = 0x68;

// Function-key groups as terminals number them (xterm: 13..24 with Shift,
// 25..36 with Ctrl, 49..60 with Alt) and the PC scan code of their F1.
struct FunctionGroup {
    int firstCurses;
    int firstScan;
};
constexpr FunctionGroup FUNCTION_GROUPS[] = {{1, SCAN_F1}, {13, 0x54}, {25, 0x5E}, {49, SCAN_ALT_F1}};

}  // namespace

int pcKeyForCharacter(unsigned character) {
    if (character == 0x7F || character == 0x08) return 0x08;
    if (character == 0) return SCAN + 0x03;  // Ctrl-@
    if (character < 0x80) return static_cast<int>(character);
    return -1;
}

int pcKeyForEscapeStandIn(unsigned character) {
    if (character >= '1' && character <= '9') return SCAN + SCAN_F1 + static_cast<int>(character - '1');
    if (character == '0') return SCAN + SCAN_F1 + 9;
    if (character == 'v' || character == 'V') return SCAN + SCAN_ALT_F1;
    return -1;
}

int pcKeyForAltCharacter(unsigned character) {
    if (const int standIn = pcKeyForEscapeStandIn(character); standIn >= 0) return standIn;
    // Scan codes of the letters A..Z with Alt held.
    static constexpr unsigned char LETTERS[] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (character >= 'a' && character <= 'z') character -= 'a' - 'A';
    if (character >= 'A' && character <= 'Z') return (SCAN + LETTERS[character - 'A']) & 0xFF;
    for (const KeyEntry& entry : ALT_KEYS)
        if (static_cast<unsigned>(entry.key) == character) return entry.code;
    return -1;
}

int pcKeyForAltCursesKey(int key) {
    const int plain = pcKeyForCursesKey(key);
    if (plain >= SCAN + SCAN_F1 && plain < SCAN + SCAN_F1 + 10) return plain - SCAN_F1 + SCAN_ALT_F1;
    if (plain >= 0 && plain < SCAN) return pcKeyForAltCharacter(static_cast<unsigned>(plain));  // Backspace, Enter
    return -1;
}

int pcKeyForCursesKey(int key) {
    for (const KeyEntry& entry : EDITING_KEYS)
        if (entry.key == key) return entry.code;
    for (const FunctionGroup& group : FUNCTION_GROUPS) {
        const int n = key - KEY_F(group.firstCurses);
        if (n >= 0 && n < 10) return SCAN + group.firstScan + n;
    }
    return -1;
}

void defineExtraKeySequences() {
    struct Sequence {
        const char* bytes;
        int key;
    };
    static const Sequence sequences[] = {
        {"\033[1;3P", KEY_F(49)}, {"\033O3P", KEY_F(49)},  // Alt-F1, xterm style
        {"\033[11~", KEY_F(1)},   {"\033[12~", KEY_F(2)},   {"\033[13~", KEY_F(3)},
        {"\033[14~", KEY_F(4)},   {"\033OP", KEY_F(1)},     {"\033OQ", KEY_F(2)},
        {"\033OR", KEY_F(3)},     {"\033OS", KEY_F(4)},     {"\033[15~", KEY_F(5)},
        {"\033[17~", KEY_F(6)},   {"\033[18~", KEY_F(7)},   {"\033[19~", KEY_F(8)},
        {"\033[20~", KEY_F(9)},   {"\033[21~", KEY_F(10)},  {"\033[A", KEY_UP},
        {"\033[B", KEY_DOWN},     {"\033[C", KEY_RIGHT},    {"\033[D", KEY_LEFT},
        {"\033[H", KEY_HOME},     {"\033[F", KEY_END},      {"\033OA", KEY_UP},
        {"\033OB", KEY_DOWN},     {"\033OC", KEY_RIGHT},    {"\033OD", KEY_LEFT},
        {"\033OH", KEY_HOME},     {"\033OF", KEY_END},
    };
    for (const Sequence& sequence : sequences)
        if (key_defined(sequence.bytes) == 0) define_key(sequence.bytes, sequence.key);
}
