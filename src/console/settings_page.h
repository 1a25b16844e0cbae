// The page of the current settings, the last help page.
#pragma once

// Writes the settings of the call, the time of day and the time online into
// the current window (the help window, opened over the whole screen).
void fillSettingsPage();
