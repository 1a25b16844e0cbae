/*
 * Decodes UTF-8 one byte at a time, keeping a started sequence in the caller's Utf8Decoder, and
 * encodes one character into bytes. A lead byte found in LEADS sets the payload bits, the smallest
 * value its length may carry and the continuations still owed. Each continuation shifts six more
 * bits in, and the last one checks the result before emitting it. A byte that breaks off a
 * sequence yields the replacement character and is then decoded afresh, which is why a step can
 * hold two characters.
 */
#include "terminal/utf8_codec.h"

namespace {

constexpr char32_t LAST_CHARACTER = 0x10FFFF;
constexpr char32_t FIRST_SURROGATE = 0xD800;
constexpr char32_t LAST_SURROGATE = 0xDFFF;

struct Lead {
    std::uint8_t mask;   // the bits that mark the length
    std::uint8_t marks;  // their value
    std::uint8_t continuations;
    char32_t least;
};

// Tried in order, and each mask keeps one more bit than its marks: 0xC3 & 0xE0 is 0xC0, so it
// matches only the first entry. Bytes 0x80 to 0xBF and 0xF8 to 0xFF match none.
constexpr Lead LEADS[] = {
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
};

bool isContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// least is what rejects overlong forms: C0 80 gathers 0, which is below 0x80, so it becomes the
// replacement character.
bool isValid(char32_t character, char32_t least) {
    return character >= least && character <= LAST_CHARACTER &&
           (character < FIRST_SURROGATE || character > LAST_SURROGATE);
}

void emit(Utf8Step& step, char32_t character) {
    step.characters[step.count++] = character;
}

// A byte with no sequence under way.
void startWith(Utf8Decoder& decoder, std::uint8_t byte, Utf8Step& step) {
    if (byte < 0x80) {
        emit(step, byte);
        return;
    }
    for (const Lead& lead : LEADS) {
        if ((byte & lead.mask) == lead.marks) {
            // ~lead.mask keeps only the payload bits of the lead byte: 0xE2 under the mask 0xF0
            // leaves 0x02.
            decoder.partial = byte & static_cast<std::uint8_t>(~lead.mask);
            decoder.least = lead.least;
            decoder.remaining = lead.continuations;
            return;
        }
    }
    emit(step, REPLACEMENT_CHARACTER);
}

}  // namespace

Utf8Step decodeUtf8Byte(Utf8Decoder& decoder, std::uint8_t byte) {
    Utf8Step step;
    if (decoder.remaining == 0) {
        startWith(decoder, byte, step);
        return step;
    }
    if (!isContinuation(byte)) {
        // The state is cleared before restarting, so the interrupting byte is decoded as if no
        // sequence were under way.
        decoder = Utf8Decoder{};
        emit(step, REPLACEMENT_CHARACTER);
        startWith(decoder, byte, step);
        return step;
    }
    // Each continuation adds six bits: for E2 82 AC, 0x02 becomes 0x82 and then 0x20AC.
    decoder.partial = (decoder.partial << 6) | (byte & 0x3F);
    if (--decoder.remaining == 0) {
        emit(step, isValid(decoder.partial, decoder.least) ? decoder.partial : REPLACEMENT_CHARACTER);
        decoder = Utf8Decoder{};
    }
    return step;
}

// The length is chosen by range: U+20AC is below 0x10000 and gives E2 82 AC, and every value from
// 0x10000 up takes four bytes.
void appendUtf8(std::string& text, char32_t character) {
    const auto put = [&text](char32_t bits) { text += static_cast<char>(bits); };
    if (character < 0x80) {
        put(character);
    } else if (character < 0x800) {
        put(0xC0 | (character >> 6));
        put(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        put(0xE0 | (character >> 12));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    } else {
        put(0xF0 | (character >> 18));
        put(0x80 | ((character >> 12) & 0x3F));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    }
}
