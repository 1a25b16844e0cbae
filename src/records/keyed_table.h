// Tables indexed by an enum, written as {key, value} pairs so that the key of
// each line is in sight; a static_assert on isKeyedInOrder makes a swapped,
// missing or extra line fail the build:
//     constexpr std::array<KeyedEntry<Colour, const char*>, 2> names = {{
//         {Colour::RED, "red"},
//         {Colour::GREEN, "green"},
//     }};
//     static_assert(isKeyedInOrder(names));
#pragma once

#include <array>
#include <cstddef>

template <typename Key, typename Value>
struct KeyedEntry {
    Key key;
    Value value;
};

// Entry i holds the key whose value is i.
template <typename Key, typename Value, std::size_t N>
constexpr bool isKeyedInOrder(const std::array<KeyedEntry<Key, Value>, N>& table) {
    for (std::size_t index = 0; index < N; ++index)
        if (static_cast<std::size_t>(table[index].key) != index) return false;
    return true;
}
