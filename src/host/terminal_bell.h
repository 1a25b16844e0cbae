// The speaker on a terminal: the bell character.
#pragma once

#include "platform/speaker.h"

class TerminalBell : public SpeakerDevice {
public:
    // Rings the controlling terminal, or standard output when there is none.
    TerminalBell();
    // Rings the given descriptor, which stays the caller's.
    explicit TerminalBell(int descriptor);
    ~TerminalBell() override;
    TerminalBell(const TerminalBell&) = delete;
    TerminalBell& operator=(const TerminalBell&) = delete;

    void beep() override;

private:
    int descriptor_;
    bool owned_;
};
