// The line as the file transfers use it. The online session hands a transfer
// its serial line; tests hand it a scripted or a piped one. Waiting is not
// part of it: the transfers idle through the keyboard layer, which wakes when
// a byte arrives.
#pragma once

#include <cstdint>
#include <string_view>

class TransferLine {
public:
    virtual ~TransferLine() = default;
    virtual void send(std::string_view bytes) = 0;
    // Takes a received byte when one is waiting.
    virtual bool receive(std::uint8_t& byte) = 0;
};
