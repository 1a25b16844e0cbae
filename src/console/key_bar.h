// The function-key bar on the last row.
#pragma once

#include <string_view>

void drawKeyBarFrame();
void setKeyLabel(int key, std::string_view label);
void drawExitBar();
void drawGoOnlineBar();
void drawMenuBar();
void drawRedialBar();
void drawSendBar();
void drawRecallBar();
void drawOnlineKeyBar();
void blankKeyBar();
