// The reset at the start of every pass and after a script's HANGUP: windows
// and Snap Shots released, the per-call state of every subsystem and the
// per-pass settings back to their defaults. Callers close the logfile and the
// printer first.
#pragma once

void resetPassDefaults();
