// Five countdown slots on the time of day and the time, date and
// connect-time texts.
#pragma once

#include <cstdint>
#include <string>

constexpr int TIMER_SLOT_COUNT = 5;
constexpr int SLOT_LINE_WAIT = 0;
constexpr int SLOT_TIMED_READ = 1;
constexpr int SLOT_DELAY = 4;

struct TimerSlot {
    std::uint16_t startHour = 0;
    std::uint16_t startMinute = 0;
    std::uint16_t startSecond = 0;
    std::uint16_t startHundredth = 0;
    std::uint16_t duration = 0;
};

struct CallStart {
    long day = 0;  // days since 1 January 1970
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
};

extern TimerSlot timerSlots[TIMER_SLOT_COUNT];
extern CallStart callStart;

// Start-up state: every slot and the call start at zero.
void resetTimerSlots();
void startSlot(int slot, std::uint16_t hundredths);
std::uint16_t slotElapsed(int slot);
int slotRunning(int slot);
// Hundredths left on a running slot (0 when it has run out); what an idle wait may sleep.
std::uint16_t slotRemaining(int slot);

// The connect time runs from the call start until markCallEnd stops it.
void markCallStart();
void markCallEnd();
// Seconds since the call start, across days.
std::uint32_t callSeconds();
// Hundredths until the connect time first reaches the given number of
// seconds; 0 when it already has.
int hundredthsUntilCallSecond(int seconds);
// HH:MM:SS; a call of a day or more shows its hours as such (25:00:05).
std::string formatConnectTime();
std::string formatTimeOfDay();
std::string formatDate();
