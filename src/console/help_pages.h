// The texts of the help pages: one message string per screen row.
#pragma once

#include <span>
#include <string_view>

constexpr int HELP_PAGE_COUNT = 4;
constexpr int NO_NEXT_PAGE = -1;
// The page whose content is the current settings rather than fixed lines.
constexpr int SETTINGS_HELP_PAGE = 3;

struct HelpPage {
    std::span<const std::string_view> lines;  // empty for the settings page
    int next;                                 // NO_NEXT_PAGE when it is the last
};

extern const HelpPage helpPages[HELP_PAGE_COUNT];
