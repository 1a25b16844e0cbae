// The Communications Menu's answer field.
#pragma once

#include <string>

constexpr int MENU_CANCELLED = -2;
constexpr int MENU_OTHER = 5;
int menuEntryField(std::string& buffer, std::string& destination, int width);
