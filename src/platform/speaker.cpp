#include "platform/speaker.h"

namespace {
SpeakerDevice* speaker = nullptr;
}

void setSpeakerDevice(SpeakerDevice* device) {
    speaker = device;
}

// Without a speaker the program is silent.
void beep() {
    if (speaker != nullptr)
        speaker->beep();
}
