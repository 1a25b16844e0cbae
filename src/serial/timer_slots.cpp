#include "serial/timer_slots.h"

#include <optional>
#include <string>

#include "serial/clock_device.h"

TimerSlot timerSlots[TIMER_SLOT_COUNT];
CallStart callStart;

namespace {

ClockDevice* clockDevice = nullptr;
// Where the connect time stopped, once the call's line has dropped.
std::optional<ClockReading> callEnd;

ClockReading readClock() {
    return clockDevice ? clockDevice->now() : ClockReading{};
}

// The moment the connect time is counted to: now, or where it stopped.
ClockReading connectClock() {
    return callEnd ? *callEnd : readClock();
}

std::string twoDigits(long value) {
    std::string text = std::to_string(value);
    if (text.size() == 1) text.insert(0, "0");
    return text;
}

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar.
long dayNumber(const ClockReading& date) {
    const long year = date.year - (date.month <= 2 ? 1 : 0);
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153L * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The wall clock may be set back under a call; the count then reads as if
// the time of day had wrapped at midnight.
long secondsSinceCallStart(const ClockReading& now) {
    constexpr long SECONDS_PER_DAY = 24 * 3600;
    const long nowSeconds = (now.hour * 60L + now.minute) * 60 + now.second;
    const long startSeconds = (callStart.hour * 60L + callStart.minute) * 60 + callStart.second;
    long elapsed = (dayNumber(now) - callStart.day) * SECONDS_PER_DAY + nowSeconds - startSeconds;
    if (elapsed < 0) elapsed = (elapsed % SECONDS_PER_DAY + SECONDS_PER_DAY) % SECONDS_PER_DAY;
    return elapsed;
}

}  // namespace

void setClockDevice(ClockDevice* device) {
    clockDevice = device;
}

void resetTimerSlots() {
    for (TimerSlot& slot : timerSlots) slot = TimerSlot{};
    callStart = CallStart{};
    callEnd.reset();
}

void startSlot(int slot, std::uint16_t hundredths) {
    ClockReading now = readClock();
    TimerSlot& s = timerSlots[slot];
    s.startHour = static_cast<std::uint16_t>(now.hour);
    s.startMinute = static_cast<std::uint16_t>(now.minute);
    s.startSecond = static_cast<std::uint16_t>(now.second);
    s.startHundredth = static_cast<std::uint16_t>(now.hundredth);
    s.duration = hundredths;
}

// Elapsed time modulo one hour; the hour of the stamp plays no part.
std::uint16_t slotElapsed(int slot) {
    ClockReading now = readClock();
    const TimerSlot& s = timerSlots[slot];
    auto m = static_cast<std::uint16_t>(now.minute);
    auto sec = static_cast<std::uint16_t>(now.second);
    auto c = static_cast<std::uint16_t>(now.hundredth);

    std::uint16_t minutes = m - s.startMinute;
    if (m < s.startMinute) minutes += 60;
    std::uint16_t seconds = sec - s.startSecond;
    if (sec < s.startSecond) {
        seconds += 60;
        --minutes;
    }
    std::uint16_t hundredths = c - s.startHundredth;
    if (c < s.startHundredth) {
        hundredths += 100;
        --seconds;
    }
    return static_cast<std::uint16_t>(minutes * 6000 + seconds * 100 + hundredths);
}

int slotRunning(int slot) {
    return timerSlots[slot].duration >= slotElapsed(slot) ? 1 : 0;
}

// The time until the slot is first seen to have run out: it runs while the
// elapsed time does not exceed the duration.
std::uint16_t slotRemaining(int slot) {
    std::uint16_t elapsed = slotElapsed(slot);
    std::uint16_t duration = timerSlots[slot].duration;
    if (elapsed > duration) return 0;
    int left = duration - elapsed + 1;
    return static_cast<std::uint16_t>(left > 0xFFFF ? 0xFFFF : left);
}


void markCallStart() {
    ClockReading now = readClock();
    callStart.day = dayNumber(now);
    callStart.hour = static_cast<std::uint16_t>(now.hour);
    callStart.minute = static_cast<std::uint16_t>(now.minute);
    callStart.second = static_cast<std::uint16_t>(now.second);
    callEnd.reset();
}

void markCallEnd() {
    callEnd = readClock();
}

std::uint32_t callSeconds() {
    return static_cast<std::uint32_t>(secondsSinceCallStart(connectClock()));
}

int hundredthsUntilCallSecond(int seconds) {
    const ClockReading now = connectClock();
    const long elapsed = secondsSinceCallStart(now);
    if (seconds <= elapsed) return 0;
    return static_cast<int>((seconds - elapsed) * 100 - now.hundredth);
}

std::string formatConnectTime() {
    const long elapsed = secondsSinceCallStart(connectClock());
    return twoDigits(elapsed / 3600) + ":" + twoDigits(elapsed / 60 % 60) + ":" + twoDigits(elapsed % 60);
}

std::string formatTimeOfDay() {
    ClockReading now = readClock();
    return twoDigits(now.hour) + ":" + twoDigits(now.minute) + ":" + twoDigits(now.second);
}

std::string formatDate() {
    ClockReading now = readClock();
    std::string year = std::to_string(now.year);
    std::string lastTwo = year.size() >= 4 ? year.substr(2, 2) : year;
    return std::to_string(now.month) + "-" + std::to_string(now.day) + "-" + lastTwo;
}
