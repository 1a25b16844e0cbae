// What the keys do while the call is online: typed characters go to the
// remote system, the function keys act in two sets switched with F2.
#pragma once

#include "console/keyboard.h"

// The services below the first named one (none, ITT and RCA) have the telex
// keys: HereIs, WRU, the answer-back to ENQ and a line feed after Enter.
bool hasTelexKeys();

// A character typed online: discarded while a text file is being sent, or
// refused with the bell while the typed-key queue is full; otherwise queued
// for the line (sent at once when it takes it), echoed in half duplex, with
// the line feed rules after CR.
void typedCharacter(KeyCode key);

// F4 stops a text send in either set; otherwise F1..F10 act as the current
// key set says. Every other key is ignored.
void onlineFunctionKey(KeyCode key);
