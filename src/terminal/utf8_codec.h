// UTF-8: a decoder fed one received byte at a time, and the encoding of one
// character.
#pragma once

#include <cstdint>
#include <string>

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// A sequence begun and not yet finished.
struct Utf8Decoder {
    char32_t partial = 0;        // the bits gathered so far
    char32_t least = 0;          // the smallest character its length may carry
    std::uint8_t remaining = 0;  // continuation bytes still to come
};

// What one byte completes: nothing, one character, or two when the byte
// breaks off a sequence (the replacement character, then what the byte
// itself decodes to).
struct Utf8Step {
    int count = 0;
    char32_t characters[2] = {};
};

// A malformed byte, an overlong form, a surrogate, a character past U+10FFFF
// and a sequence broken off each decode to the replacement character.
Utf8Step decodeUtf8Byte(Utf8Decoder& decoder, std::uint8_t byte);

void appendUtf8(std::string& text, char32_t character);
