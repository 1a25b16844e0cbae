// The line as the file transfers use it. The online session hands a transfer
// its serial line; tests hand it a scripted or a piped one. Waiting is not
// part of it: the transfers idle through the keyboard layer, which wakes when
// a byte arrives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class TransferLine {
public:
    virtual ~TransferLine() = default;
    virtual void send(std::string_view bytes) = 0;
    // Copies up to size of the received bytes waiting, without taking them;
    // answers how many.
    virtual std::size_t peek(std::uint8_t* buffer, std::size_t size) = 0;
    // Takes count of the waiting bytes, ones peek has shown.
    virtual void take(std::size_t count) = 0;
};
