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

std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    if (text.size() == 1) text.insert(0, "0");
    return text;
}

// Hours, minutes and seconds since the call start stamp; the count wraps at
// midnight. Borrowing from the seconds up keeps every field in range even
// when a minute or an hour has only partly passed.
struct ConnectFields {
    int hours;
    int minutes;
    int seconds;
};

int secondsSinceCallStart(const ClockReading& now) {
    constexpr int SECONDS_PER_DAY = 24 * 3600;
    const int nowSeconds = (now.hour * 60 + now.minute) * 60 + now.second;
    const int startSeconds = (callStart.hour * 60 + callStart.minute) * 60 + callStart.second;
    return (nowSeconds - startSeconds + SECONDS_PER_DAY) % SECONDS_PER_DAY;
}

ConnectFields connectFields() {
    const int elapsed = secondsSinceCallStart(connectClock());
    return {elapsed / 3600, elapsed / 60 % 60, elapsed % 60};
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
    callStart.hour = static_cast<std::uint16_t>(now.hour);
    callStart.minute = static_cast<std::uint16_t>(now.minute);
    callStart.second = static_cast<std::uint16_t>(now.second);
    callEnd.reset();
}

void markCallEnd() {
    callEnd = readClock();
}

std::uint16_t callSeconds() {
    ConnectFields f = connectFields();
    return static_cast<std::uint16_t>(f.hours * 3600 + f.minutes * 60 + f.seconds);
}

int hundredthsUntilCallSecond(int seconds) {
    const ClockReading now = connectClock();
    const int elapsed = secondsSinceCallStart(now);
    if (seconds <= elapsed) return 0;
    return (seconds - elapsed) * 100 - now.hundredth;
}

std::string formatConnectTime() {
    ConnectFields f = connectFields();
    return twoDigits(f.hours) + ":" + twoDigits(f.minutes) + ":" + twoDigits(f.seconds);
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
