// Carrying out a complete escape sequence on the screen. Replies to the
// host's queries are collected for the caller to send; nothing here touches
// the line.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "terminal/escape_parser.h"

struct TerminalReplies {
    std::array<std::uint8_t, 32> bytes{};
    std::uint8_t length = 0;
};

// The step is the one parseByte or parseTimeout ended the sequence with;
// IGNORED changes nothing.
void carryOutSequence(const EscapeParser& sequence, SequenceStep step, TerminalReplies& replies);

// Select graphic rendition: builds the attribute that received characters are
// written in from the parameters (each 0 when it had no digits); bit i of
// subParameters marks parameter i as a sub-parameter of the one before.
void applySgr(std::span<const std::int16_t> parameters, std::uint16_t subParameters);
