/*
 * Looks statement values up in the word lists and turns codes back into words; a word's index is
 * its code.
 */
#include "records/value_names.h"

#include <cstddef>

const ValueNames valueNames{};

int matchPrefix(WordList words, std::string_view value) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The first entry the value begins with wins, e.g. TELENET against networkWords passes
        // UNKNOWN and TYM and matches TEL, giving 2.
        if (value.starts_with(words[i])) return static_cast<int>(i);
    }
    return -1;
}

int matchExact(WordList words, std::string_view value) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (value == words[i]) return static_cast<int>(i);
    }
    return -1;
}

std::string_view wordFor(WordList words, int code) {
    if (code < 0 || static_cast<std::size_t>(code) >= words.size()) return {};
    return words[static_cast<std::size_t>(code)];
}

std::string_view switchWord(const SwitchWords& words, bool on) {
    return words[on ? 1 : 0];
}
