// One statement of a control file as the reader delivers it.
#pragma once

#include <cstddef>

#include "records/bounded_text.h"
#include "script/keyword_table.h"

constexpr std::size_t STATEMENT_TEXT_SIZE = 127;
using StatementText = BoundedText<STATEMENT_TEXT_SIZE>;

struct Statement {
    StatementText token;   // the keyword as written: bit 7 cleared, a-z made A-Z
    Keyword keyword = Keyword::NONE;
    StatementText upper;   // the value with bit 7 cleared and a-z made A-Z
    StatementText raw;     // the same characters, bytes as read
};
