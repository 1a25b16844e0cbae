/*
 * Converts statement values into a 16-bit signed number, an on/off switch, or a string cut to a
 * length with an ending; none of them reports an error, so any text yields some value.
 */
#include "script/statement_values.h"

std::int16_t statementNumber(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    std::uint16_t number = 0;
    // Digits accumulate modulo 65536: "70000" gives 4464.
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = static_cast<std::uint16_t>(number * 10u + static_cast<unsigned>(value[i] - '0'));
    }
    // Negation wraps in unsigned arithmetic: "-5" gives 65531, which the final cast reads back as
    // -5.
    if (negative) number = static_cast<std::uint16_t>(0u - number);
    return static_cast<std::int16_t>(number);
}

bool switchValue(std::string_view upper) {
    // "NONE" or "N" still switch on.
    return upper != "NO";
}

std::string cutWith(std::string_view value, std::size_t length, std::string_view ending) {
    std::string text(value.substr(0, length));
    text += ending;
    return text;
}
