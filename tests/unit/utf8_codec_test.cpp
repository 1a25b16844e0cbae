// The UTF-8 decoder and encoder, and the nearest code page 437 glyph.
#include "terminal/utf8_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/cp437_unicode.h"

namespace {

// Feeds the bytes one at a time and collects whatever each step yields, since one byte may
// complete no character or several.
std::vector<char32_t> decodeAll(Utf8Decoder& decoder, const std::string& bytes) {
    std::vector<char32_t> characters;
    for (char byte : bytes) {
        const Utf8Step step = decodeUtf8Byte(decoder, static_cast<std::uint8_t>(byte));
        for (int i = 0; i < step.count; ++i) characters.push_back(step.characters[i]);
    }
    return characters;
}

TEST(Utf8Codec, EveryLengthRoundTripsAndEachGlyphComesBackAsItsByte) {
    for (char32_t character : {U'A', U'\u00E9', U'\u2500', U'\U0001F600', U'\U0010FFFF'}) {
        std::string text;
        appendUtf8(text, character);
        Utf8Decoder decoder;
        EXPECT_EQ(decodeAll(decoder, text), std::vector<char32_t>{character}) << text;
    }
    // Every upper-half code page 437 byte, taken to its Unicode glyph, encoded and decoded again,
    // must come back as the same byte through nearestCp437.
    for (int glyph = 0x80; glyph <= 0xFF; ++glyph) {
        std::string text;
        appendUtf8(text, cp437ToUnicode(static_cast<std::uint8_t>(glyph)));
        Utf8Decoder decoder;
        const std::vector<char32_t> characters = decodeAll(decoder, text);
        ASSERT_EQ(characters.size(), 1u) << glyph;
        EXPECT_EQ(nearestCp437(characters[0]), glyph);
    }
}

// A sequence cut short by a byte that cannot continue it yields one replacement character. The
// interrupting byte is then decoded afresh: here as 'A', and as the lead of a new three-byte
// sequence.
TEST(Utf8Codec, ABrokenSequenceGivesTheReplacementThenTheByteAndTheDecoderStartsClean) {
    Utf8Decoder decoder;
    EXPECT_EQ(decodeAll(decoder, "\xE2\x94" "A"), (std::vector<char32_t>{REPLACEMENT_CHARACTER, U'A'}));
    EXPECT_EQ(decoder.remaining, 0);
    EXPECT_EQ(decodeAll(decoder, "\xF0\x9F\xE2\x94\x80"), (std::vector<char32_t>{REPLACEMENT_CHARACTER, U'\u2500'}));
}

// Any two bytes followed by 'z' must still end on 'z', and no output may be a surrogate or above
// U+10FFFF.
TEST(Utf8Codec, EveryByteValueAfterEveryLeadIsTakenWithoutFault) {
    for (int lead = 0; lead <= 0xFF; ++lead) {
        for (int next = 0; next <= 0xFF; ++next) {
            Utf8Decoder decoder;
            const std::string bytes{static_cast<char>(lead), static_cast<char>(next), 'z'};
            const std::vector<char32_t> characters = decodeAll(decoder, bytes);
            ASSERT_FALSE(characters.empty());
            EXPECT_EQ(characters.back(), U'z') << lead << " " << next;
            for (char32_t c : characters) EXPECT_TRUE(c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF));
        }
    }
}

}  // namespace
