/*
 * Maps code page 437 bytes to what a terminal without Unicode can show. cp437ToAscii picks a plain
 * ASCII character by range and switch, while cp437ToLineDrawing looks the byte up in a fixed table
 * of VT100 line-drawing letters; neither keeps any state.
 */
#include "host/cp437.h"

namespace {

struct LineGlyph {
    std::uint8_t character;
    char letter;
};

// Searched front to back, so if a byte were listed twice its first entry would win.
constexpr LineGlyph LINE_GLYPHS[] = {
    {0xB3, 'x'}, {0xBA, 'x'},                            // vertical lines
    {0xC4, 'q'}, {0xCD, 'q'},                            // horizontal lines
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},  // upper left corners
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB8, 'k'}, {0xB7, 'k'},  // upper right
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD4, 'm'}, {0xD3, 'm'},  // lower left
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBE, 'j'}, {0xBD, 'j'},  // lower right
    {0xC3, 't'}, {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'},  // tees pointing right
    {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},  // pointing left
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'},  // pointing down
    {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'}, {0xD0, 'v'},  // pointing up
    {0xC5, 'n'}, {0xCE, 'n'}, {0xD7, 'n'}, {0xD8, 'n'},  // crossings
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xDB, '0'},  // shades, the full block
    {0x04, '`'}, {0xF8, 'f'}, {0xF1, 'g'}, {0xF9, '~'}, {0xFA, '~'}, {0x07, '~'},
    {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'}, {0x9C, '}'},
    {0x11, ','}, {0x1B, ','}, {0x10, '+'}, {0x1A, '+'},  // arrows
    {0x1E, '-'}, {0x18, '-'}, {0x1F, '.'}, {0x19, '.'},
};

}  // namespace

char cp437ToAscii(std::uint8_t character) {
    // Printable ASCII passes through unchanged, so 0x41 stays 'A'.
    if (character >= 0x20 && character < 0x7F) return static_cast<char>(character);
    switch (character) {
    case 0xB3: case 0xBA: case 0xB4: case 0xC3: case 0xB9: case 0xCC:
        return '|';
    case 0xC4: case 0xCD:
        return '-';
    case 0xDA: case 0xBF: case 0xC0: case 0xD9: case 0xC2: case 0xC1: case 0xC5:
    case 0xC9: case 0xBB: case 0xC8: case 0xBC: case 0xCB: case 0xCA: case 0xCE:
        return '+';
    case 0xB0: case 0xB1: case 0xB2: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF:
        return '#';
    // The null byte and 0xFF are blank cells on the PC.
    case 0x00: case 0xFF:
        return ' ';
    // Every other byte, such as a smiley at 0x01 or 0x7F, becomes '?'.
    default:
        return '?';
    }
}

char cp437ToLineDrawing(std::uint8_t character) {
    for (const LineGlyph& glyph : LINE_GLYPHS)
        if (glyph.character == character) return glyph.letter;
    // '\0' tells the caller that the byte has no line-drawing letter.
    return '\0';
}
