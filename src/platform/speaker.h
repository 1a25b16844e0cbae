/*
 * A host beeper, registered through setSpeakerDevice and sounded by beep.
 */
#pragma once

class SpeakerDevice {
public:
    virtual ~SpeakerDevice() = default;
    virtual void beep() = 0;
};

void setSpeakerDevice(SpeakerDevice* device);
void beep();
