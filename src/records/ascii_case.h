// Upper case the way the program folds it everywhere: a-z become A-Z, every
// other byte stays as it is.
#pragma once

#include <string>
#include <string_view>

constexpr char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upperCased(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = upperAscii(c);
    return upper;
}
