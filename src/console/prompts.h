// The line editor and the prompts built on it and on the message window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

// A field of width 0 runs up to this column, just left of the message
// window's divider.
constexpr int FIELD_END_COLUMN = 69;

// The line editor and the prompts on it answer the key that ended the input
// (Enter, Esc or one of exitKeys), or 0 for Enter on an empty buffer.
[[nodiscard]] int lineInput(std::string& buffer, int width, std::string_view exitKeys);
[[nodiscard]] int commandLineInput(std::string& buffer, int limit);

void showNotice(std::string_view text);
void showNoticeWithName(std::string_view prefix, std::string_view name);
// A notice with a second line under its text (the reason behind it).
void showNoticeWithDetail(std::string_view text, std::string_view detail);
inline constexpr std::string_view COULD_NOT_FIND_FILE = "       Couldn't find file: ";
inline constexpr std::string_view COULD_NOT_READ_FILE = "       Couldn't read file: ";
inline constexpr std::string_view UNABLE_TO_CREATE_FILE = "       Unable to create file ";
inline constexpr std::string_view INVALID_FILE_NAME = "               Invalid filename: ";
enum [[nodiscard]] YesNo : int { ANSWER_NO = 0, ANSWER_YES = 1 };
YesNo askYesNo(std::string_view question);
YesNo confirmOverwrite(std::string_view name);
[[nodiscard]] int promptInWindow(std::string_view prompt, std::string& buffer, int width, std::string_view exitKeys);
[[nodiscard]] int promptForText(std::string_view prompt, std::string& buffer);

// A message list: entry 0 is the title ("\x01" for none), the rest are lines.
using MessageList = std::vector<std::string_view>;
inline constexpr std::string_view NO_TITLE = "\x01";

void showList(int index, const MessageList& list);
void showListAndWait(const MessageList& list);
KeyCode chooseFromList(const MessageList& list, std::string_view keys);
constexpr int SNAPSHOT_CANCELLED = 0xFF;
// 1..5, or SNAPSHOT_CANCELLED for Esc.
[[nodiscard]] int askSnapshotNumber(std::string_view prompt);
